#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class frmConsolidate;
}
class DialogService;
struct Session;

// Consolidates the words of every category into two ZIP lists in a folder the learner chooses
// ("consolidated words.zip" and "Consolidated Phrases.zip"), shows the count of each category
// and the totals, and opens that folder on request. Modal.
class frmConsolidate : public QDialog
{
    Q_OBJECT

public:
    // Opens a folder in the desktop's file manager; false when nothing could.
    using FolderOpener = std::function<bool(const QUrl &folder)>;

    frmConsolidate(Session &session, DialogService &dialogs, QWidget *parent = nullptr,
                   FolderOpener openFolder = {});
    ~frmConsolidate() override;

    static void run(Session &session, DialogService &dialogs, QWidget *parent);

private:
    void browse();
    void consolidate();
    void openFolder();
    void setRow(int row, const QStringList &cells);

    std::unique_ptr<Ui::frmConsolidate> ui;
    Session &m_session;
    DialogService &m_dialogs;
    FolderOpener m_openFolder;
    QString m_folder;
};
