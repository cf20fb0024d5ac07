#pragma once

#include "languages/LanguageUninstall.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class frmUninstall;
}
class DialogService;
struct Session;

// "Uninstall Language": the learner picks one of the language manager's installed pairs, says
// whether to keep their own data of it, and the language is taken out (LanguageUninstall). The
// option buttons optData_1 and optData_2 are the "keep" and "delete" choices.
class frmUninstall : public QDialog
{
    Q_OBJECT

public:
    // `pairs`: the language manager's list of installed pairs, in order.
    frmUninstall(Session &session, DialogService &dialogs, const QStringList &pairs,
                 QWidget *parent = nullptr);
    ~frmUninstall() override;

    // The pair taken out, "" while none is.
    QString uninstalledPair() const { return m_uninstalledPair; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose(int index);
    void uninstall();
    void report(const LanguageUninstall::Result &result);

    std::unique_ptr<Ui::frmUninstall> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QString m_pair;
    int m_dataOption = 0; // 0 none, 1 keep, 2 delete
    bool m_ready = false;
    QString m_uninstalledPair;
};
