#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QWidget;
struct Session;

// Interface texts on a window. A window is designed with English captions; in an installation
// whose primary language is not English each listed control takes the text of its id instead:
//
//     WindowTexts::apply(this, session, {{"cmdClose", 62}, {"frmTip", 545}});
//
// The window's own objectName stands for its title.
namespace WindowTexts {

struct Entry
{
    QString objectName;
    int textId = 0;
};

// Sets each listed control's caption from the interface text table, unless the primary language
// is English. Names that match no control are skipped.
void apply(QWidget *window, const Session &session, const QList<Entry> &entries);

// Every label of the window whose text format is left automatic shows its text as written (plain
// text): a learner's word or a table's text such as "<b>x</b>" is never taken for markup. Labels
// set to rich text on purpose (links) keep it. Windows call it once their controls exist.
void showAsWritten(QWidget *window);

// A tool tip that shows `text` as written: tool tips take text that looks like markup for rich
// text, so such a text is given escaped; any other text is given as it is.
QString toolTipAsWritten(const QString &text);

// Sets the caption of a control: the title of a top-level window, the text of a button, label,
// action or any control with a "text" property, the title of a group box or menu. False when the
// object shows no caption.
bool setCaption(QObject *control, const QString &text);

// A name that is not an interface text (a category or drill name the learner chose) as the
// caption of a button, check box or menu entry: each "&" is doubled, so that "Fish & Chips"
// shows its "&" and gives the control no mnemonic.
QString nameAsCaption(const QString &name);

// `caption` for `control` on `window` with a mnemonic that no other button, labelled control
// or menu bar entry of the window has: the caption's own when it is free, else the first free
// letter or digit of the caption, else none. Every control of the window counts, shown or not,
// since controls are shown and hidden as the window is used.
QString withFreeMnemonic(const QWidget *window, const QObject *control, const QString &caption);

} // namespace WindowTexts

// The font and alignment rules for special scripts, applied whenever the window is resized
// (which includes its first showing) while session.specialFont is set:
//  - an Arabic primary language right-aligns every control that has an alignment;
//  - otherwise a non-empty session.chineseFontName becomes the font family of the window and of
//    every control on it, the menu bar included.
// Controls without an alignment are left as they are.
class SpecialFontRules : public QObject
{
    Q_OBJECT

public:
    // Watches `window` from now on; the rules object is owned by the window.
    static SpecialFontRules *install(QWidget *window, Session &session);

    // Applies the rules to the window and its controls once.
    static void apply(QWidget *window, const Session &session);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SpecialFontRules(QWidget *window, Session &session);

    QWidget *m_window;
    Session &m_session;
};
