#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class frmMikeTest;
}
class DialogService;
class QTimer;
class Recorder;
struct Session;

// The microphone test: records a few seconds into programFolder/miketest.mp3 while the result
// panel flashes, says whether anything was heard (a silent recording is deleted and cannot be
// played), plays the recording back, and opens the system's own mixer or sound recorder.
class frmMikeTest : public QDialog
{
    Q_OBJECT

public:
    frmMikeTest(Session &session, DialogService &dialogs, QWidget *parent = nullptr);
    ~frmMikeTest() override;

    // The programs tried, in order, for "Windows Mixer" and "Windows Recorder".
    static QStringList mixerPrograms();
    static QStringList recorderPrograms();

    void done(int result) override;

private:
    void record();
    void stop();
    void play();
    void flash();
    void setPanelColour(const QColor &colour);
    void startProgram(const QStringList &programs, const QString &failure, const QString &title);

    std::unique_ptr<Ui::frmMikeTest> ui;
    Session &m_session;
    DialogService &m_dialogs;
    std::unique_ptr<Recorder> m_recorder;
    QTimer *m_timer; // Timer1, a child of the window
    QString m_path;
    bool m_red = false;
};
