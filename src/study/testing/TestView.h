#pragma once

#include <QString>

// The test window as the test engine sees it. Both test windows carry the same elements under
// the same names (the choice board only in the choice window, the answer box only in the
// type-the-answer window); an element a window does not have is ignored. Indexed controls are
// named with their index: "cmdChoice_3", "lblResult_1".
//
// Geometry is given in twips (1/1440 inch). The window also answers for the things around it:
// its message window, the study clock, the main window it returns to.
class TestView
{
public:
    virtual ~TestView();

    virtual void setText(const QString &element, const QString &text) = 0;
    virtual QString text(const QString &element) const = 0;
    virtual void setVisible(const QString &element, bool visible) = 0;
    virtual void setEnabled(const QString &element, bool enabled) = 0;
    // Makes a button the window's default button.
    virtual void setDefault(const QString &element) = 0;
    virtual void setFocus(const QString &element) = 0;
    virtual void setToolTip(const QString &element, const QString &text) = 0;
    // The name a screen reader gives the element; "" gives it back its caption.
    virtual void setAccessibleName(const QString &element, const QString &text) = 0;
    // A text kept with the element (the repeat button's "no audio").
    virtual void setTag(const QString &element, const QString &tag) = 0;
    virtual QString tag(const QString &element) const = 0;
    // A locked text box shows its text but takes no typing.
    virtual void setLocked(const QString &element, bool locked) = 0;
    // Negative values leave that part of the geometry as it is.
    virtual void setGeometryTwips(const QString &element, int top, int height, int width) = 0;
    // The repeat button: a picture button (no recording) or a standard button.
    virtual void setGraphicalStyle(const QString &element, bool graphical) = 0;
    // The word's picture in fraImage; an empty name hides the frame.
    virtual void showPicture(const QString &pictureName, const QString &archiveName) = 0;
    // Lets the window paint what changed before a long step.
    virtual void repaint() = 0;

    // The test message window (banking question, end of a round or of the test): OK alone when
    // okOnly, else Yes and No. Returns session.dialogAnswer as the window left it; a question
    // closed without Yes or No is a No.
    virtual bool askTestMessage(const QString &text, bool okOnly) = 0;
    // The removal confirmation; true when the learner chose Continue.
    virtual bool confirmRemoval(const QString &titlePrimary, const QString &primary,
                                const QString &titleSecondary, const QString &secondary)
        = 0;

    // The study clock (tmrTK).
    virtual void stopClock() = 0;
    virtual void noteActivity() = 0;
    // Adds the counted study time and `sessionValue` to today's timekeeping record and refreshes
    // the main window's display.
    virtual void addStudyTime(int sessionValue) = 0;
    // The main window's category grid: one more banked word in row `row`; the hot list row's
    // word and unbanked counts.
    virtual void mainWindowBanked(int row) = 0;
    virtual void mainWindowHotList(int words) = 0;
    // Shows the main window again and unloads the test window.
    virtual void showMainWindow() = 0;
    virtual void unloadWindow() = 0;
};
