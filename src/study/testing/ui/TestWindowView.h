#pragma once

#include "study/testing/TestView.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>

class DialogService;
class QAbstractButton;
class QObject;
class QWidget;
class StudyClock;
struct Session;

// The elements of a test window found by their object names, for the test engine. Both test
// windows use it; what differs between them (the removal window's titles, the way the window
// closes) is handed in by the window.
class TestWindowView : public TestView
{
public:
    TestWindowView(QWidget *window, Session &session, DialogService &dialogs, QWidget *mainWindow,
                   StudyClock *clock);

    // Called by unloadWindow(): the window closes itself for good.
    std::function<void()> unload;

    // The button that Enter presses when the focus is not on another button.
    QAbstractButton *defaultButton() const;
    QWidget *mainWindow() const { return m_mainWindow; }

    void setText(const QString &element, const QString &text) override;
    // The accessible name of a choice box: none while it shows a word, else "Empty box <n>".
    static void nameChoiceBox(QWidget *box);
    QString text(const QString &element) const override;
    void setVisible(const QString &element, bool visible) override;
    void setEnabled(const QString &element, bool enabled) override;
    void setDefault(const QString &element) override;
    void setFocus(const QString &element) override;
    void setToolTip(const QString &element, const QString &text) override;
    void setAccessibleName(const QString &element, const QString &text) override;
    void setTag(const QString &element, const QString &tag) override;
    QString tag(const QString &element) const override;
    void setLocked(const QString &element, bool locked) override;
    void setGeometryTwips(const QString &element, int top, int height, int width) override;
    void setGraphicalStyle(const QString &element, bool graphical) override;
    void showPicture(const QString &pictureName, const QString &archiveName) override;
    void repaint() override;
    bool askTestMessage(const QString &text, bool okOnly) override;
    bool confirmRemoval(const QString &titlePrimary, const QString &primary,
                        const QString &titleSecondary, const QString &secondary) override;
    void stopClock() override;
    void noteActivity() override;
    void addStudyTime(int sessionValue) override;
    void mainWindowBanked(int row) override;
    void mainWindowHotList(int words) override;
    void showMainWindow() override;
    void unloadWindow() override;

private:
    QObject *find(const QString &element) const;
    QWidget *widget(const QString &element) const;
    // The picture of a button in the graphical style.
    QIcon graphicalIcon() const;
    int pixels(int twips) const;

    QWidget *m_window;
    Session &m_session;
    DialogService &m_dialogs;
    QPointer<QWidget> m_mainWindow;
    StudyClock *m_clock;
    QString m_default;
    // A control given the focus while it was disabled: it takes the focus once it is enabled.
    QString m_pendingFocus;
};
