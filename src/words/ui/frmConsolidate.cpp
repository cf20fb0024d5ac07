/*
 * Runs CategoryOperations::consolidate on a folder the user picks and lists its per-category
 * counts, word and phrase totals and outcome in a three-column table. The folder is checked to
 * exist and saved as a setting before the run; a success remembers it for the open-folder button,
 * which calls the FolderOpener. DialogService shows every message, and run() shows the dialog
 * modally.
 */
#include "words/ui/frmConsolidate.h"
#include "ui_frmConsolidate.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "words/CategoryOperations.h"
#include "words/ui/GridWidths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace L = CategoryLayout;

namespace {

const QString SettingKey = QStringLiteral("Outputfolder");
// Rows of the result grid: the 17 categories, a gap, then the totals and the outcome.
constexpr int WordsRow = L::ListedCount + 1;
constexpr int PhrasesRow = WordsRow + 1;
constexpr int OutcomeRow = PhrasesRow + 1;

} // namespace

// Without an opener, QDesktopServices::openUrl is used; passing one replaces that desktop call.
frmConsolidate::frmConsolidate(Session &session, DialogService &dialogs, QWidget *parent,
                               FolderOpener openFolder)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmConsolidate>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_openFolder(openFolder ? std::move(openFolder) : FolderOpener(&QDesktopServices::openUrl))
{
    ui->setupUi(this);
    SpecialFontRules::install(this, session);
    // Read from the pair's section under Outputfolder, with the user data folder given as the
    // default.
    ui->txtDestination->setText(
        session.setting(session.pairSection, SettingKey, session.userDataFolder));
    ui->flxResults->setColumnCount(3);
    ui->flxResults->setHorizontalHeaderLabels(
        { QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Total Words") });
    ui->flxResults->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui->flxResults->verticalHeader()->hide();
    GridWidths::set(ui->flxResults, { 3000, 1500, 1500 });
    // Stays hidden until a consolidation succeeds and sets m_folder.
    ui->cmdOpenFolder->hide();

    connect(ui->cmdBrowse, &QPushButton::clicked, this, &frmConsolidate::browse);
    connect(ui->cmdConsolidate, &QPushButton::clicked, this, &frmConsolidate::consolidate);
    connect(ui->cmdOpenFolder, &QPushButton::clicked, this, &frmConsolidate::openFolder);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmConsolidate::~frmConsolidate() = default;

void frmConsolidate::run(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmConsolidate window(session, dialogs, parent);
    window.exec();
}

void frmConsolidate::browse()
{
    const QString folder = m_dialogs.chooseFolder(
        QStringLiteral("Select a folder where you would like these files to go"),
        ui->txtDestination->text());
    // An empty answer leaves the field unchanged.
    if (!folder.isEmpty())
        ui->txtDestination->setText(folder);
}

void frmConsolidate::setRow(int row, const QStringList &cells)
{
    // The table grows on demand, so writing a later row also creates any blank rows before it.
    if (ui->flxResults->rowCount() <= row)
        ui->flxResults->setRowCount(row + 1);
    // Columns past cells.size() get no item, so the one-cell outcome row leaves Type and Total
    // Words empty; the table owns each item.
    for (int c = 0; c < cells.size(); ++c) {
        auto *cell = new QTableWidgetItem(cells[c]);
        if (c > 0)
            cell->setTextAlignment(Qt::AlignCenter);
        ui->flxResults->setItem(row, c, cell);
    }
}

void frmConsolidate::consolidate()
{
    const QString folder = ui->txtDestination->text().trimmed();
    if (folder.isEmpty()) {
        m_dialogs.warning(QStringLiteral("Consolidate Words"),
                          QStringLiteral("Please enter or browse to a folder where you would "
                                         "like the new files put"));
        ui->txtDestination->setFocus();
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        m_dialogs.warning(QStringLiteral("Consolidate Files"),
                          QStringLiteral("The output folder does not exist. Please enter or "
                                         "browse to a folder that exists"));
        ui->txtDestination->setFocus();
        return;
    }
    // Saved before the run, so the folder is remembered even when consolidation fails.
    m_session.saveSetting(m_session.pairSection, SettingKey, folder);
    setCursor(Qt::WaitCursor);
    const CategoryOperations::Consolidation result
        = CategoryOperations::consolidate(m_session, folder);
    unsetCursor();
    // Each entry of result.missing gets its own message box before the grid is filled.
    for (const QString &missing : result.missing)
        m_dialogs.messageBox(QStringLiteral("Consolidate Words"), missing, MessageIcon::None);

    // Clearing first drops the rows of an earlier failed run.
    ui->flxResults->setRowCount(0);
    for (int i = 0; i < result.categories.size(); ++i) {
        const auto &category = result.categories[i];
        setRow(i,
               { category.name,
                 category.kind == L::Kind::Phrase ? QStringLiteral("Phrases")
                                                  : QStringLiteral("Words"),
                 QString::number(category.count) });
    }
    setRow(WordsRow,
           { QStringLiteral("Total number of words"), QString(), QString::number(result.words) });
    setRow(
        PhrasesRow,
        { QStringLiteral("Total number of phrases"), QString(), QString::number(result.phrases) });
    // On failure the counts still show, m_folder stays unset and Consolidate stays enabled for
    // another try.
    if (!result.done) {
        setRow(OutcomeRow, { QStringLiteral("Consolidation failed") });
        m_dialogs.error(QStringLiteral("Consolidate Words"), result.problem);
        return;
    }
    setRow(OutcomeRow, { QStringLiteral("Consolidation complete") });
    // Only a finished run records the folder and offers to open it; Consolidate is disabled so it
    // cannot run again.
    m_folder = folder;
    ui->cmdCancel->setText(QStringLiteral("Close"));
    ui->cmdConsolidate->setEnabled(false);
    ui->cmdOpenFolder->show();
}

void frmConsolidate::openFolder()
{
    // m_folder is set by the successful consolidate that also made this button visible.
    if (!m_openFolder(QUrl::fromLocalFile(m_folder)))
        m_dialogs.warning(QStringLiteral("Consolidate Files"),
                          QStringLiteral("Unable to open folder. Your files can be found in ")
                              + m_folder);
}
