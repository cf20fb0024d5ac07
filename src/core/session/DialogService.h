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
    // Save dialogs: `defaultSuffix` ("csv", without the dot) is added to a chosen file name that
    // has no suffix before the dialog asks whether to replace an existing file, so the question
    // covers the name that is written (withDefaultSuffix).
    virtual QString saveFile(const QString &title, const QString &path, const QString &filter,
                             const QString &defaultSuffix = QString())
        = 0;
    virtual QString chooseFolder(const QString &title, const QString &folder) = 0;
    // A save dialog that also reports the filter the learner chose. `filter` lists the filters
    // separated by ";;" ("CSV file (*.csv);;Spreadsheet (*.xlsx)"); `selectedFilter` holds the
    // filter chosen at first ("" for the first one) and receives the one chosen in the end. The
    // default suffix is `defaultSuffix` while the first chosen filter stays chosen, and the
    // suffix of the filter's pattern (filterSuffix) once the learner picks another.
    virtual QString saveFile(const QString &title, const QString &path, const QString &filter,
                             QString &selectedFilter, const QString &defaultSuffix = QString())
        = 0;

    // The suffix of a filter's first pattern: "xlsx" for "Excel File (*.xlsx)"; "" when it has
    // no pattern of the form *.suffix.
    static QString filterSuffix(const QString &filter);
    // A chosen path with its default suffix: `suffix` added when the file name holds no ".",
    // as the save dialog does.
    static QString withDefaultSuffix(const QString &path, const QString &suffix);
    // After a save dialog: `written` is the name the file is really written under. When it is
    // not the name the dialog returned (and asked about) and a file of that name exists, asks
    // whether to replace it. True when writing may go on.
    bool confirmReplace(const QString &chosen, const QString &written);

    // Shows the print preview of a report, from which the learner prints it on any printer or
    // into a PDF file. The job sets the printer up and draws the pages whenever the preview asks.
    virtual PrintOutcome printPreview(const QString &title, const PrintJob &job) = 0;

protected:
    // Shows the message window; true for Yes or OK.
    virtual bool showMessageWindow(Session &session, const QString &text, bool okOnly) = 0;
};
