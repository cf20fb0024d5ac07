#pragma once

#include "maintenance/Diagnostics.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmDiagnostics;
}
class DialogService;
struct Session;

// Glossarion Diagnostics: the facts about the computer (flx1), a box for the learner's own
// description (txtUserInfo) and Generate Diagnostics, which packs everything into gsDiag.zip in
// "Glossarion Diagnostics" of the user's Documents folder; Open Folder shows that folder.
class frmDiagnostics : public QDialog
{
    Q_OBJECT

public:
    // What the window asks of the machine; tests replace the parts they need.
    struct Services
    {
        QString targetFolder; // Diagnostics::targetFolder() when empty
        std::function<bool()> soundOutput; // the player has an output device
        std::function<QStringList()> audioInputs; // the recorder's input devices
        std::function<QStringList()> soundServer; // lines about the sound server
        std::function<bool(const QString &folder)> openFolder; // the desktop's file manager
    };

    frmDiagnostics(Session &session, DialogService &dialogs, Services services = {},
                   QWidget *parent = nullptr);
    ~frmDiagnostics() override;

    static void open(Session &session, DialogService &dialogs, QWidget *mainWindow);

private:
    void generate();
    void openFolder();

    std::unique_ptr<Ui::frmDiagnostics> ui;
    Session &m_session;
    DialogService &m_dialogs;
    Services m_services;
    QList<Diagnostics::Fact> m_facts;
};
