#pragma once

#include "update/VersionCheck.h"

#include <QDate>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class DialogService;
struct Session;

namespace Ui {
class frmUpdate;
}

// "Glossarion Online Updater": checks the signed version file and offers a newer version.
// A manual check shows its window and says what it found; an automatic check stays unseen and
// shows itself only to offer a newer version. Update Now starts Refreshor from the program
// folder and sets session.updateStarted; the caller then saves and closes the program.
class frmUpdate : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Automatic, Manual };

    struct Services
    {
        std::function<QDate()> today;
        // Starts the program detached, without a shell; false when it could not be started.
        std::function<bool(const QString &program, const QString &folder)> startProgram;
        static Services system();
    };

    frmUpdate(Session &session, DialogService &dialogs, Mode mode,
              Services services = Services::system(), QWidget *parent = nullptr);
    ~frmUpdate() override;

    // Starts the check (the window calls it when shown in manual mode).
    void startCheck();
    // What a manual check says in an installation the system's package manager updates.
    static QString packageManagerNotice();
    // Whether a verified version file arrived.
    bool checked() const { return m_checked; }

    // A manual check, modal: the window runs until it closes.
    static void runManual(Session &session, DialogService &dialogs, QWidget *parent);
    // An automatic check: the window works unseen and closes itself; `afterUpdateStarted` runs
    // once Refreshor has been started from its offer.
    static void startAutomatic(Session &session, DialogService &dialogs, QWidget *parent,
                               std::function<void()> afterUpdateStarted);

protected:
    void done(int result) override;

private:
    void onChecked(const VersionFile &version);
    void onFailed(const QString &reason);
    void offer(const VersionFile &version);
    void growStep();
    void updateNow();
    void finish();

    std::unique_ptr<Ui::frmUpdate> ui;
    Session &m_session;
    DialogService &m_dialogs;
    Mode m_mode;
    Services m_services;
    UpdateSettings m_settings;
    VersionCheck m_check;
    QTimer m_animation;
    QTimer m_grow;
    int m_frame = 0;
    bool m_checked = false;
    bool m_finished = false;
};
