#pragma once

#include "core/net/Downloader.h"
#include "update/UpdateFolder.h"
#include "update/VersionCheck.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class DialogService;

// The update utility's work without its window: fetch and check the version file, download the
// new program file, check it, wait for the running program to end, put the new program in place
// and start it, and put the old one back when the new one does not start.
//
// Phases and the Start button's text:
//     GetNewVersionInfo  "&Start"   idle, Start fetches the version file
//     GetingNewVersion   "Abort"    the version file is downloading
//     BeginUpdate        "Update"   a newer version is known, Update fetches the program file
//     Updating           "Abort"    the program file is downloading
//     Installing         (disabled) waiting for the program to end, replacing it, starting it
//     Finished           (disabled) done: the window closes
class UpdaterFlow : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        GetNewVersionInfo,
        GetingNewVersion,
        BeginUpdate,
        Updating,
        Installing,
        Finished
    };

    // What the flow does outside itself; tests replace them.
    struct Services
    {
        std::function<bool()> programRunning; // the program's lock is held
        std::function<qint64(const QString &program)> startProgram; // a process id, or 0
        std::function<bool(qint64 pid)> processRunning;
        std::function<void(qint64 pid)> stopProcess;
        static Services system();
    };

    UpdaterFlow(const UpdateFolder &folder, const UpdateSettings &settings, DialogService &dialogs,
                Services services, QObject *parent = nullptr);

    // How long the flow waits for the running program to end, and for the new one to start.
    void setWaits(int programEndMs, int newProgramStartMs);
    void setTimeout(int milliseconds);

    Phase phase() const { return m_phase; }
    QString buttonText() const;
    bool buttonEnabled() const;
    // "Version " + the installed program's version, once the version file arrived.
    QString caption() const { return m_caption; }

    // The Start button (also run when the window opens): by phase, start, abort or update.
    void start();

    // Whether the learner may leave the utility now: not while it installs, since the watch
    // that puts the old program back when the new one does not start must run to its end.
    bool canLeave() const { return m_phase != Phase::Installing; }
    // The learner leaves (Cancel, Escape, the close box) before an update was installed: what
    // is under way stops, and the installed program, which ended for the update, starts again
    // unless it is running. After the end of an update (Finished) the flow has started the
    // program already.
    void leave();

signals:
    void changed(); // phase, button or caption
    void progress(qint64 received, qint64 total);
    void finished(); // the utility's work is over: close the window

private:
    void setPhase(Phase phase);
    bool folderWritable() const;
    void onChecked(const VersionFile &version);
    void onProgramDownloaded();
    void waitForProgramEnd();
    void install();
    void watchNewProgram();
    void putOldProgramBack(const QString &why);
    void error(const QString &text);
    void information(const QString &title, const QString &text);

    UpdateFolder m_folder;
    UpdateSettings m_settings;
    DialogService &m_dialogs;
    Services m_services;
    VersionCheck m_check;
    Downloader m_downloader;
    VersionFile m_version;
    Phase m_phase = Phase::GetNewVersionInfo;
    QString m_caption;
    QTimer m_poll;
    QElapsedTimer m_waited;
    qint64 m_newProgram = 0;
    int m_programEndWait = 30000;
    int m_newProgramStartWait = 30000;
};
