/*
 * Runs the import window: a chosen list file is read in the background by ListReadTask, its words
 * go into m_list and the grid, and Import Now sends the rows marked for import either to one
 * chosen category through WordImport or, for All Categories, to frmSpreadWords. Choosing a
 * category loads that category's words into m_list as well; each row carries a toImport flag,
 * shown as "1" in the last column, and only flagged rows can be removed one at a time. setReading
 * locks the controls while a read runs and a timer polls its progress; fileRead unlocks them.
 * Closing asks first if words are waiting, cancels any read, stores the file path and shows the
 * main window again.
 */
#include "words/ui/frmImport.h"
#include "ui_frmImport.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/WindowTexts.h"
#include "core/util/WebAddresses.h"
#include "words/CategoryTable.h"
#include "words/CatsTable.h"
#include "words/CompanionTables.h"
#include "words/ui/GridWidths.h"
#include "words/ui/frmImportErrors.h"
#include "words/ui/frmListsImported.h"
#include "words/ui/frmSpreadWords.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>

namespace L = CategoryLayout;

namespace {

const QString Caption = QStringLiteral("Import Words");
const QString AllCategories = QStringLiteral("All Categories");
// The pair's setting written on close; browse opens in that file's folder.
const QString LastImportKey = QStringLiteral("LastImport");
// The grid's columns: 0 unused, 1 to 4 the texts, 5 "1" for a row to import.
constexpr int ImportColumn = 5;

} // namespace

frmImport::frmImport(Session &session, DialogService &dialogs, Services services, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmImport>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
{
    ui->setupUi(this);
    SpecialFontRules::install(this, session);
    // A caller may supply its own web page opener and date source; otherwise the defaults are
    // used.
    if (!m_services.openWebPage)
        m_services.openWebPage = &WebPages::openWebPage;
    if (!m_services.today)
        m_services.today
            = [] { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); };
    try {
        // Makes sure the record of imported lists exists; on failure the error is shown and the
        // window is still built.
        ImportedListsTable(session).createIfMissing();
    } catch (const dbf::Error &e) {
        m_dialogs.error(Caption, QString::fromUtf8(e.what()));
    }

    QTableWidget *grid = ui->flx1;
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels(
        { QString(), session.primaryLanguage,
          session.chineseLearning ? session.text(445) : session.learningLanguage,
          QStringLiteral("Alternative"), QStringLiteral("Example"), QString() });
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    GridWidths::set(grid, { 0, 2600, 2600, 2500, 3600, 0 });
    // Starts with the target hidden and the remove and import buttons off until a list has been
    // read.
    fillCategoryBox();
    setTargetShown(false);
    ui->cmdRemoveRow_0->setEnabled(false);
    ui->cmdRemoveRow_1->setEnabled(false);
    ui->cmdApply->setEnabled(false);

    connect(ui->cmdBrowse, &QPushButton::clicked, this, &frmImport::browse);
    connect(ui->txtFile, &QLineEdit::returnPressed, this, &frmImport::fileTyped);
    connect(ui->cmbCategories, &QComboBox::currentIndexChanged, this, &frmImport::targetChosen);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmImport::headingClicked);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &frmImport::rowClicked);
    connect(ui->cmdRemoveRow_0, &QPushButton::clicked, this, &frmImport::removeRow);
    connect(ui->cmdRemoveRow_1, &QPushButton::clicked, this, &frmImport::removeAll);
    connect(ui->cmdLists, &QPushButton::clicked, this, &frmImport::showLists);
    connect(ui->cmdWeb_2, &QPushButton::clicked, this,
            [this] { m_services.openWebPage(WebAddresses::lists(m_session)); });
    connect(ui->cmdApply, &QPushButton::clicked, this, &frmImport::importNow);
    // Closing by button goes through closeEvent like any other close.
    connect(ui->CmdClose, &QPushButton::clicked, this, &QWidget::close);

    connect(ui->cmdCancelRead, &QPushButton::clicked, this, [this] {
        // Only asks the task to stop; the window is unlocked when its finished result arrives in
        // fileRead.
        m_reader.cancel();
        ui->cmdCancelRead->setEnabled(false);
    });
    connect(&m_reader, &ListReadTask::finished, this,
            [this](const WordLists::ReadResult &result) { fileRead(m_readingPath, result); });
    // Every 50 ms while a read runs, the progress bar copies the task's progress.
    m_readProgress.setInterval(50);
    connect(&m_readProgress, &QTimer::timeout, this,
            [this] { ui->prgRead->setCurrentValue(float(m_reader.progress())); });
}

frmImport::~frmImport() = default;

frmImport *frmImport::openFor(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    Services services;
    // The window has no parent, so a QPointer keeps a main window destroyed in the meantime from
    // being shown.
    QPointer<QWidget> menu = mainWindow;
    services.showMainWindow = [menu] {
        if (menu)
            menu->show();
    };
    auto *window = new frmImport(session, dialogs, std::move(services));
    // The window deletes itself on close, so the returned pointer is valid only until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return window;
}

// ---- choosing and reading a file

void frmImport::browse()
{
    // Ignored while a read runs, as is a typed path.
    if (reading())
        return;
    // CSV is offered only to pairs not marked as non-Latin script.
    const QString filter = m_session.nonLatinScript
        ? QStringLiteral("Excel Files (*.xls *.xlsx *.zip)")
        : QStringLiteral("Possible Files (*.csv *.xls *.xlsx *.zip)");
    const QString last = m_session.setting(m_session.pairSection, LastImportKey);
    const QString path
        = m_dialogs.openFile(QStringLiteral("Select a file to import"),
                             last.isEmpty() ? QString() : QFileInfo(last).path(), filter);
    if (path.isEmpty())
        return;
    ui->txtFile->setText(path);
    chooseFile(path);
}

// A path typed into the file box and confirmed with Enter is read as one chosen by browsing.
void frmImport::fileTyped()
{
    const QString path = QDir::fromNativeSeparators(ui->txtFile->text().trimmed());
    if (reading() || path.isEmpty())
        return;
    chooseFile(path);
}

void frmImport::chooseFile(const QString &path)
{
    bool imported = false;
    try {
        // Matched by file name only, so a file of the same name from another folder also asks.
        imported = ImportedListsTable(m_session).contains(QFileInfo(path).fileName());
    } catch (const dbf::Error &) {
        // Without the record of imports there is nothing to warn of.
    }
    if (imported
        && m_dialogs.messageBox(QStringLiteral("Import List"),
                                QStringLiteral("A file with this name has already been imported. "
                                               "Are you sure you want to continue"),
                                MessageIcon::Question, MessageButtons::YesNo)
            != DialogResult::Yes) {
        ui->txtFile->clear();
        return;
    }
    readFile(path);
}

void frmImport::readFile(const QString &path)
{
    const QFileInfo info(path);
    // The extension is checked before the file's existence, and either failure empties the file
    // box.
    if (!WordLists::knownExtension(path)) {
        m_dialogs.warning(QStringLiteral("Import List"),
                          QStringLiteral("File extension not recognised. Unable to continue"));
        ui->txtFile->clear();
        return;
    }
    if (!info.isFile()) {
        m_dialogs.warning(Caption, path + QStringLiteral(" not found"));
        ui->txtFile->clear();
        return;
    }
    m_readingPath = path;
    // If the task does not start, the window is not locked.
    if (m_reader.start(path, m_session.archivePassword))
        setReading(true);
}

void frmImport::setReading(bool reading)
{
    // The bar starts from zero on every read.
    ui->prgRead->setCurrentValue(0);
    ui->prgRead->setVisible(reading);
    ui->cmdCancelRead->setVisible(reading);
    ui->cmdCancelRead->setEnabled(reading);
    if (reading) {
        m_readProgress.start();
        ui->cmdCancelRead->setFocus();
    } else {
        m_readProgress.stop();
    }
    // While a file is read, the rows and the target stay as they are.
    for (QWidget *control :
         std::initializer_list<QWidget *> { ui->txtFile, ui->cmdBrowse, ui->cmbCategories, ui->flx1,
                                            ui->cmdRemoveRow_1, ui->cmdApply })
        control->setEnabled(!reading);
    if (reading) {
        ui->cmdRemoveRow_0->setEnabled(false);
    } else {
        // After a read, the buttons follow the list's state again and the single-row remove is
        // worked out anew by rowClicked.
        ui->cmdRemoveRow_1->setEnabled(!m_list.isEmpty());
        ui->cmdApply->setEnabled(m_list.waiting());
        rowClicked();
    }
}

void frmImport::fileRead(const QString &path, const WordLists::ReadResult &result)
{
    // Unlocks the window first, whatever the outcome.
    setReading(false);
    const QFileInfo info(path);
    switch (result.fault) {
    case WordLists::Fault::Commas:
    case WordLists::Fault::Quotes:
    case WordLists::Fault::Blanks:
        frmImportErrors::run(
            result.lineErrors,
            result.fault == WordLists::Fault::Commas       ? WordLists::commasInformation()
                : result.fault == WordLists::Fault::Quotes ? WordLists::quotesInformation()
                                                           : WordLists::blanksInformation(),
            this);
        // Rows from earlier files stay; the target is hidden only if nothing waits to be imported.
        if (!m_list.waiting())
            setTargetShown(false);
        ui->txtFile->clear();
        return;
    case WordLists::Fault::Unreadable:
        // The invalid zip message is shown as an error and every other read failure as a warning.
        if (result.message == WordLists::invalidZipListMessage())
            m_dialogs.error(Caption, result.message);
        else
            m_dialogs.warning(Caption, result.message);
        ui->txtFile->clear();
        return;
    case WordLists::Fault::Cancelled:
        ui->txtFile->clear();
        ui->txtFile->setFocus();
        return;
    case WordLists::Fault::None:
        break;
    }
    const QString suffix = info.suffix().toLower();
    // Only xls and xlsx count as spreadsheets; csv and zip do not.
    const bool spreadsheet = suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
    m_list.addRead(result.words, info.fileName(), spreadsheet);
    showGrid();
    // Reports how many filled rows were not read, alongside the row limit.
    if (result.rowsLeftOut > 0)
        m_dialogs.information(
            Caption,
            QStringLiteral("%1 filled rows of %2 were not read. A list is read from row 1 down "
                           "to its first row without a word in column A, and %3 rows at most.")
                .arg(result.rowsLeftOut)
                .arg(info.fileName())
                .arg(WordLists::MaxSpreadsheetRows));
    ui->cmdRemoveRow_1->setEnabled(true);
    ui->cmdApply->setEnabled(true);
    setTargetShown(true);
    showCounts();
}

// ---- the target

void frmImport::fillCategoryBox()
{
    QStringList names;
    try {
        // If the category names cannot be read, every entry falls back to its layout default name.
        names = CatsTable(m_session).names();
    } catch (const dbf::Error &e) {
        m_dialogs.error(Caption, QString::fromUtf8(e.what()));
    }
    // Stops targetChosen from reacting while the box is rebuilt.
    m_filling = true;
    ui->cmbCategories->clear();
    ui->cmbCategories->addItem(AllCategories);
    // Entry 0 is All Categories, so combo index i + 1 stands for layout index i + 1; combo index 3
    // later gives L::byIndex(3).
    for (int i = 0; i < L::ListedCount; ++i)
        ui->cmbCategories->addItem(names.value(i, L::byIndex(i + 1).defaultName));
    ui->cmbCategories->setCurrentIndex(0);
    m_filling = false;
}

int frmImport::chosenCategory() const
{
    // Gives 0 both for All Categories and for no selection (-1).
    return ui->cmbCategories->currentIndex() > 0 ? ui->cmbCategories->currentIndex() : 0;
}

void frmImport::targetChosen(int index)
{
    if (m_filling)
        return;
    // All Categories drops the category's own words from the list.
    if (index <= 0) {
        m_list.setCategoryWords({});
        showGrid();
        showCounts();
        return;
    }
    const CategoryTable table(m_session, L::byIndex(index).tag);
    // A missing category table puts the box back to All Categories without calling this method
    // again.
    if (!table.exists()) {
        m_dialogs.error(Caption, table.path() + QStringLiteral(" not found. Unable to continue"));
        m_filling = true;
        ui->cmbCategories->setCurrentIndex(0);
        m_filling = false;
        m_list.setCategoryWords({});
        showGrid();
        showCounts();
        return;
    }
    QList<WordLists::ListWord> words;
    try {
        for (const CategoryTable::Word &w : table.readWords())
            words.append({ w.primary, w.secondary, w.alternative, w.example });
    } catch (const dbf::Error &e) {
        m_dialogs.error(Caption, QString::fromUtf8(e.what()));
        return;
    }
    m_list.setCategoryWords(words);
    showGrid();
    showCounts();
    ui->cmdRemoveRow_1->setEnabled(!m_list.isEmpty());
}

void frmImport::setTargetShown(bool shown)
{
    // The labels for the category's total show only when a single category is chosen.
    ui->lblCategories->setVisible(shown);
    ui->cmbCategories->setVisible(shown);
    ui->lblToImportLabel->setVisible(shown);
    ui->lblTotalImport->setVisible(shown);
    const bool category = shown && chosenCategory() > 0;
    ui->lblTotal->setVisible(category);
    ui->lblTotalWords->setVisible(category);
}

void frmImport::showCounts()
{
    // The import count and the total row count are shown separately.
    ui->lblTotalImport->setText(QString::number(m_list.toImportCount()));
    ui->lblTotalWords->setText(QString::number(m_list.size()));
    // Once shown, the target stays shown; it also appears whenever words are waiting.
    setTargetShown(ui->cmbCategories->isVisible() || m_list.waiting());
    ui->cmdApply->setEnabled(m_list.waiting());
}

// ---- the grid

void frmImport::showGrid()
{
    QTableWidget *grid = ui->flx1;
    // Every cell is rebuilt, and with the selection cleared the single-row remove starts disabled.
    grid->clearSelection();
    grid->setRowCount(int(m_list.size()));
    for (int r = 0; r < m_list.size(); ++r) {
        const ImportList::Row &row = m_list.rows()[r];
        const QStringList cells
            = { QString(),          row.word.primary,
                row.word.secondary, row.word.alternative,
                row.word.example,   row.toImport ? QStringLiteral("1") : QString() };
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            if (c == 2 && m_session.arabicLearning)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, cell);
        }
    }
    // The sorted column's heading shows the direction.
    for (const int column : { 1, 2 }) {
        QString heading = column == 1
            ? m_session.primaryLanguage
            : (m_session.chineseLearning ? m_session.text(445) : m_session.learningLanguage);
        // Only the sorted language column gets a mark: "> " for ascending and "< " for descending.
        if (m_list.sortColumn() == column && m_list.order() != ImportList::Order::None)
            heading.prepend(m_list.order() == ImportList::Order::Ascending ? QStringLiteral("> ")
                                                                           : QStringLiteral("< "));
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(heading));
    }
    ui->cmdRemoveRow_0->setEnabled(false);
}

void frmImport::headingClicked(int column)
{
    // Only the two language columns sort.
    if (column != 1 && column != 2)
        return;
    m_list.sortBy(column);
    showGrid();
}

void frmImport::rowClicked()
{
    const int row = ui->flx1->currentRow();
    const bool selected = !ui->flx1->selectedItems().isEmpty();
    // Enabled only for a selected row inside the list whose toImport flag is set.
    ui->cmdRemoveRow_0->setEnabled(selected && row >= 0 && row < m_list.size()
                                   && m_list.rows()[row].toImport);
}

void frmImport::removeRow()
{
    const int row = ui->flx1->currentRow();
    if (row < 0 || row >= m_list.size() || !m_list.rows()[row].toImport)
        return;
    m_list.remove(row);
    // When nothing waits after the removal, the whole window is reset.
    if (!m_list.waiting()) {
        reset();
        return;
    }
    showGrid();
    showCounts();
}

void frmImport::removeAll()
{
    if (m_dialogs.messageBox(QStringLiteral("Delete User"),
                             QStringLiteral("Are you sure you want remove all imported words"),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    reset();
}

void frmImport::reset()
{
    // Clearing also drops any category words, and the rebuilt box returns to All Categories.
    m_list.clear();
    showGrid();
    ui->txtFile->clear();
    fillCategoryBox();
    setTargetShown(false);
    ui->cmdRemoveRow_1->setEnabled(false);
    ui->cmdApply->setEnabled(false);
    ui->lblTotalImport->setText(QStringLiteral("0"));
}

void frmImport::showLists()
{
    bool any = false;
    try {
        // An empty record shows a message instead of the list window.
        any = !ImportedListsTable(m_session).read().isEmpty();
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Lists Imported"), QString::fromUtf8(e.what()));
        return;
    }
    if (!any) {
        m_dialogs.information(QStringLiteral("Lists Imported"),
                              QStringLiteral("No words lists have yet been imported"));
        return;
    }
    frmListsImported::run(m_session, m_dialogs, this);
}

// ---- importing

void frmImport::importNow()
{
    if (!m_list.waiting())
        return;
    const int index = chosenCategory();
    if (index > 0) {
        // The rows were read already; a file named that has gone since is still reported.
        const QString path = ui->txtFile->text().trimmed();
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            m_dialogs.warning(Caption, path + QStringLiteral(" Not found"));
            ui->txtFile->setFocus();
            return;
        }
        const WordImport::Result result
            = WordImport::importInto(m_session, index, m_list.toImport(), m_services.today());
        if (!result.done) {
            m_dialogs.error(Caption, result.problem);
            return;
        }
        // Set only after a successful category import.
        m_session.menuRefreshNeeded = true;
    } else {
        // Cleared first, so a "quit" seen afterwards came from frmSpreadWords; in that case the
        // rows stay as they were.
        m_session.pendingAction.clear();
        frmSpreadWords::run(m_session, m_dialogs, m_list.toImport(), m_services.today(), this);
        if (m_session.pendingAction == QLatin1String("quit")) {
            m_session.pendingAction.clear();
            return;
        }
    }
    // Either route ends with an empty window and one confirmation.
    reset();
    m_dialogs.information(Caption, QStringLiteral("Your new words have been imported"));
}

void frmImport::closeEvent(QCloseEvent *event)
{
    // With words waiting, any answer but Yes keeps the window open.
    if (m_list.waiting()
        && m_dialogs.messageBox(QStringLiteral("Delete User"),
                                QStringLiteral("Are you sure want to exit without importing "
                                               "these words. You must click \"Import Now\" to "
                                               "complete the import"),
                                MessageIcon::Question, MessageButtons::YesNo)
            != DialogResult::Yes) {
        event->ignore();
        return;
    }
    // A read under way ends with the window; the rows stay as they were.
    m_reader.cancel();
    // The file box's text is stored even when empty.
    m_session.saveSetting(m_session.pairSection, LastImportKey, ui->txtFile->text());
    event->accept();
    if (m_services.showMainWindow)
        m_services.showMainWindow();
}
