/*
 * Dialog for testing the microphone. Record starts a Recorder on the session's test path, and a
 * half-second timer flashes the panel red and white while recording. Stop saves the file and
 * judges it by the recorder's measure. Play plays the saved file through the shared player, and
 * two buttons start the first installed mixer or recorder program. The panel and buttons are reset
 * whenever recording fails to start or to save.
 */
#include "audio/ui/frmMikeTest.h"
#include "ui_frmMikeTest.h"

#include "audio/AudioPaths.h"
#include "audio/AudioPlayer.h"
#include "audio/ui/Recorder.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

frmMikeTest::frmMikeTest(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmMikeTest>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_recorder(std::make_unique<Recorder>(session, dialogs))
    , m_timer(new QTimer(this))
    , m_path(AudioPaths::micTestRecording(session))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Each timeout toggles the panel colour, so a full red-and-white cycle takes one second.
    m_timer->setInterval(500);
    SpecialFontRules::install(this, m_session);
    // Needed for the palette's Window colour to be painted behind the label.
    ui->fraLabel->setAutoFillBackground(true);
    setPanelColour(Qt::white);
    ui->lblResult->setText(QStringLiteral("***  Microphone Test ***\nMake sure your microphone is "
                                          "plugged, the record level is turned up and the "
                                          "microphone is not muted"));
    // Stop and Play wait for a recording; Record is the only way in.
    ui->cmdStop->setEnabled(false);
    ui->cmdPlay->setEnabled(false);

    connect(ui->cmdRecord, &QPushButton::clicked, this, &frmMikeTest::record);
    connect(ui->cmdStop, &QPushButton::clicked, this, &frmMikeTest::stop);
    connect(ui->cmdPlay, &QPushButton::clicked, this, &frmMikeTest::play);
    connect(m_timer, &QTimer::timeout, this, &frmMikeTest::flash);
    connect(ui->cmdWindows_0, &QPushButton::clicked, this, [this] {
        startProgram(mixerPrograms(), QStringLiteral("Unable to find the Windows Mixer"),
                     QStringLiteral("Load Windows Mixer"));
    });
    connect(ui->cmdWindows_1, &QPushButton::clicked, this, [this] {
        startProgram(recorderPrograms(), QStringLiteral("Unable to find the Windows Recorder"),
                     QStringLiteral("Load Windows Recorder"));
    });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmMikeTest::~frmMikeTest() = default;

QStringList frmMikeTest::mixerPrograms()
{
    return { QStringLiteral("pavucontrol"), QStringLiteral("pavucontrol-qt") };
}

QStringList frmMikeTest::recorderPrograms()
{
    return { QStringLiteral("gnome-sound-recorder"), QStringLiteral("krecorder"),
             QStringLiteral("audio-recorder") };
}

void frmMikeTest::setPanelColour(const QColor &colour)
{
    QPalette palette = ui->fraLabel->palette();
    palette.setColor(QPalette::Window, colour);
    ui->fraLabel->setPalette(palette);
}

void frmMikeTest::record()
{
    // The interface switches to recording before start(), which can show a message; on failure
    // every change is undone below.
    m_timer->start();
    ui->lblResult->setText(QStringLiteral("Recording Now"));
    ui->cmdStop->setEnabled(true);
    ui->cmdRecord->setEnabled(false);
    // Stops playback, including a test recording being played, before the file at m_path may be
    // replaced.
    AudioPlayer::shared().stopAll();
    if (m_recorder->start(m_path))
        return;
    // The recorder has told the learner why; back to the start.
    m_timer->stop();
    m_red = false;
    setPanelColour(Qt::white);
    ui->cmdStop->setEnabled(false);
    ui->cmdRecord->setEnabled(true);
    ui->lblResult->clear();
}

void frmMikeTest::flash()
{
    m_red = !m_red;
    setPanelColour(m_red ? QColor(255, 0, 0) : QColor(Qt::white));
}

void frmMikeTest::stop()
{
    ui->cmdStop->setEnabled(false);
    ui->cmdRecord->setEnabled(true);
    // Play is enabled at once and taken back below when there is nothing to play.
    ui->cmdPlay->setEnabled(true);
    m_timer->stop();
    m_red = false;
    setPanelColour(Qt::white);
    if (!m_recorder->stop()) {
        // Not saved: the recorder has told the learner, and there is nothing to play.
        ui->lblResult->clear();
        ui->cmdPlay->setEnabled(false);
        return;
    }
    // Any peak above 0 counts as sound.
    if (m_recorder->measure() != 0) {
        ui->lblResult->setText(
            QStringLiteral("Recording appears to be ok. Click \" Play \" to check"));
        return;
    }
    ui->lblResult->setText(
        QStringLiteral("No sound was detected from the microphone.\nClick F1 for help"));
    ui->cmdPlay->setEnabled(false);
    // A silent recording is deleted, so a later Play finds no file and warns.
    QFile::remove(m_path);
}

void frmMikeTest::play()
{
    // The file is missing after a silent recording or a failed first save, or when it was removed
    // outside the program.
    if (!QFileInfo(m_path).isFile()) {
        m_dialogs.warning(QStringLiteral("Play Word"),
                          QStringLiteral("The file ") + m_path + QStringLiteral("Not found"));
        return;
    }
    AudioPlayer &audio = AudioPlayer::shared();
    audio.stopAll();
    audio.playPolled(m_path);
}

void frmMikeTest::startProgram(const QStringList &programs, const QString &failure,
                               const QString &title)
{
    // Programs are tried in list order; the first one found and started ends the search, and the
    // warning appears only when none starts.
    for (const QString &program : programs) {
        const QString found = QStandardPaths::findExecutable(program);
        // Started detached in the home folder, so the program outlives the dialog.
        if (!found.isEmpty() && QProcess::startDetached(found, {}, QDir::homePath()))
            return;
    }
    m_dialogs.warning(title, failure);
}

void frmMikeTest::done(int result)
{
    // accept() and reject() both end here, so closing the dialog stops any sound it started.
    AudioPlayer::shared().stopAll();
    QDialog::done(result);
}
