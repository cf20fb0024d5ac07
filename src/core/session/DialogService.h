#pragma once

#include <QString>

class PrintJob;
struct Session;

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class DialogResult { Ok, Cancel, Yes, No, Retry };
// How a print preview ended: closed without printing, printed, or not shown because no print
// device could be made (a PDF printer counts as one).
enum class PrintOutcome { Closed, Printed, NoPrinter };

// Every dialog the program shows goes through one service: system message boxes, the program's
// own message window, and the file and folder choosers. The program uses the real Qt dialogs;
// tests install a scripted service that answers from a script and records what was shown.
class DialogService
{
public:
    virtual ~DialogService();

    virtual DialogResult messageBox(const QString &title, const QString &text, MessageIcon icon,
                                    MessageButtons buttons = MessageButtons::Ok)
        = 0;
    // Convenience forms of messageBox.
    void error(const QString &title, const QString &text);
    void warning(const QString &title, const QString &text);
    void information(const QString &title, const QString &text);

    // The program's own message window: OK alone when session.messageOkOnly, else Yes and No.
    // Yes and OK set session.dialogAnswer true, No false; OK also clears messageOkOnly.
    // Returns dialogAnswer.
    bool messageWindow(Session &session, const QString &text);

    // A path, or "" when the learner cancels.
    virtual QString openFile(const QString &title, const QString &folder, const QString &filter)
        = 0;
    virtual QString saveFile(const QString &title, const QString &path, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &title, const QString &folder) = 0;
    // A save dialog that also reports the filter the learner chose. `filter` lists the filters
    // separated by ";;" ("CSV file (*.csv);;Spreadsheet (*.xlsx)"); `selectedFilter` holds the
    // filter chosen at first ("" for the first one) and receives the one chosen in the end.
    virtual QString saveFile(const QString &title, const QString &path, const QString &filter,
                             QString &selectedFilter)
        = 0;

    // Shows the print preview of a report, from which the learner prints it on any printer or
    // into a PDF file. The job sets the printer up and draws the pages whenever the preview asks.
    virtual PrintOutcome printPreview(const QString &title, const PrintJob &job) = 0;

protected:
    // Shows the message window; true for Yes or OK.
    virtual bool showMessageWindow(Session &session, const QString &text, bool okOnly) = 0;
};
