/*
 * A window for the learner's drills, which are stored through DrillTable. A combo box lists the
 * drills, and a grid shows the word pairs of the chosen one. The drill's name and pairs live in
 * m_name and m_pairs. Each change to a drill goes through DrillTable first and then updates
 * m_pairs or reads the drill again; fillGrid then rebuilds the grid from m_pairs, and
 * setWordControls enables the buttons to match. Moves and sorts change only m_pairs until Save
 * Order writes them. On close, the current drill and paper size are stored and the main window is
 * shown again.
 */
#include "study/drills/frmDrills.h"
#include "ui_frmDrills.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/HelpMenu.h"
#include "core/ui/WindowTexts.h"
#include "study/drills/frmDrillAdd.h"
#include "study/drills/frmDrillEdit.h"
#include "words/WordListExport.h"
#include "words/ui/WordReport.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

const QString AddWordTitle = QStringLiteral("Add Word");
const QString RemoveDrillTitle = QStringLiteral("Remove Drill");

// Grid column indexes. The hidden RecordColumn holds each pair's record number, and ColumnCount
// gives the number of columns.
enum Column { RecordColumn, PrimaryColumn, SecondaryColumn, ColumnCount };

} // namespace

frmDrills::frmDrills(Session &session, DialogService &dialogs, QWidget *mainWindow,
                     Services services)
    : QMainWindow(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::frmDrills>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
    , m_services(std::move(services))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // Qt deletes the window after it closes, so the pointer returned by open() must not be used
    // after the window is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    QTableWidget *grid = ui->flx1;
    grid->setColumnCount(ColumnCount);
    grid->setColumnHidden(RecordColumn, true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionsClickable(true);
    setTitles();

    // The print settings are read once. Their lastDrill index picks the drill shown first, and
    // paperSize picks the initial paper.
    m_printing = PrintSettings::read(m_session);
    ui->cmbPaperSize->addItems(PrintSettings::paperNames());
    ui->cmbPaperSize->setCurrentIndex(m_printing.paperSize);

    applyTexts();
    ui->cmdClipboard->setVisible(!m_session.nonLatinScript);
    ui->mnuOptions->setEnabled(bool(m_services.openOptions));
    ui->cmdAdd->setEnabled(false);

    const QString drillsFolder = DrillTable::folder(m_session);
    // A folder that cannot be created is reported, but the window still opens and lists whatever
    // DrillTable::names returns.
    if (!DrillTable::makeFolder(m_session))
        m_dialogs.error(QStringLiteral("Error"),
                        QStringLiteral("Unable to create the drills folder ") + drillsFolder);
    const QStringList names = DrillTable::names(m_session);
    // QStringList::value returns an empty string for an out-of-range index. For example, lastDrill
    // 5 with three drills selects nothing by name, so fillDrillList falls back to the first drill.
    fillDrillList(names.value(m_printing.lastDrill));
    // fillDrillList suppresses the combo box's change handling through m_loading, so the first
    // drill is shown explicitly here.
    showDrill();

    // While fillDrillList is rebuilding the combo box, index changes are ignored so a half-filled
    // list is not loaded.
    connect(ui->cmbDrills, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            showDrill();
    });
    connect(ui->cmdDrills, &QPushButton::clicked, this, &frmDrills::addDrill);
    connect(ui->cmdRemoveDrill, &QPushButton::clicked, this, &frmDrills::removeDrill);
    connect(ui->txtPrimary, &QLineEdit::textChanged, this, &frmDrills::entryChanged);
    connect(ui->txtSecondary, &QLineEdit::textChanged, this, &frmDrills::entryChanged);
    connect(ui->txtPrimary, &QLineEdit::returnPressed, this, &frmDrills::addWord);
    connect(ui->txtSecondary, &QLineEdit::returnPressed, this, &frmDrills::addWord);
    connect(ui->cmdAdd, &QPushButton::clicked, this, &frmDrills::addWord);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &frmDrills::selectionChanged);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &frmDrills::editWord);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmDrills::sortBy);
    connect(ui->cmdRemove, &QPushButton::clicked, this, &frmDrills::removeWord);
    connect(ui->mnuRemoveWord, &QAction::triggered, this, &frmDrills::removeWord);
    connect(ui->mnuEditWord, &QAction::triggered, this, &frmDrills::editWord);
    // cmdMove_1 moves the selected pair up one row, and cmdMove_0 moves it down one row.
    connect(ui->cmdMove_1, &QPushButton::clicked, this, [this] { move(-1); });
    connect(ui->cmdMove_0, &QPushButton::clicked, this, [this] { move(1); });
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmDrills::saveOrder);
    connect(ui->cmdClipboard, &QPushButton::clicked, this, &frmDrills::copyToClipboard);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmDrills::print);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmDrills::exportDrill);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->mnuClose, &QAction::triggered, this, &QWidget::close);
    connect(ui->mnuOptions, &QAction::triggered, this, [this] {
        m_session.openedFrom = QStringLiteral("printing");
        if (m_services.openOptions)
            m_services.openOptions();
    });
    HelpMenu::connect(this, m_session, ui->mnuContents, ui->mnuWebsite, ui->mnuAbout);
    // A click in a word box leaves the grid's selection.
    ui->txtPrimary->installEventFilter(this);
    ui->txtSecondary->installEventFilter(this);
    SpecialFontRules::install(this, session);
}

frmDrills::~frmDrills() = default;

frmDrills *frmDrills::open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                           Services services)
{
    auto *window = new frmDrills(session, dialogs, mainWindow, std::move(services));
    window->show();
    return window;
}

void frmDrills::applyTexts()
{
    const Session &s = m_session;
    const QString learning = s.chineseLearning ? s.text(445) : s.learningLanguage;
    // Interface texts are replaced only for a non-English interface, and each is used only when
    // the session has a non-empty text for it.
    if (!s.englishInterface()) {
        WindowTexts::apply(
            this, s, { { QStringLiteral("cmdPrint"), 501 }, { QStringLiteral("cmdClose"), 62 } });
        const QList<QPair<QObject *, int>> menus {
            { ui->mnuFile, 112 },    { ui->mnuClose, 62 },    { ui->mnuHelp, 132 },
            { ui->mnuContents, 72 }, { ui->mnuWebsite, 323 },
        };
        for (const auto &[menu, id] : menus)
            if (!s.text(id).isEmpty())
                WindowTexts::setCaption(menu, QLatin1Char('&') + s.text(id));
        // The leading & gives the action a keyboard mnemonic.
        ui->mnuAbout->setText(QLatin1Char('&') + s.text(7) + QStringLiteral(" Glossarion"));
        if (!s.text(499).isEmpty())
            setWindowTitle(QStringLiteral("Glossarion - ") + s.text(499));
    }
    // textOr supplies "word" when the session has no text for that entry.
    ui->lblPrimary->setText(s.primaryLanguage + QLatin1Char(' ')
                            + s.textOr(368, QStringLiteral("word")));
    ui->lblSecondary->setText(learning + QStringLiteral(" word"));
}

// The grid header and the print or export titles share this rule, so the second column has the
// same name everywhere.
QString frmDrills::secondaryTitle() const
{
    return m_session.chineseLearning ? m_session.text(445) : m_session.learningLanguage;
}

void frmDrills::setTitles()
{
    ui->flx1->setHorizontalHeaderLabels(
        { QStringLiteral("Record"), m_session.primaryLanguage, secondaryTitle() });
}

// ---- the drills

void frmDrills::fillDrillList(const QString &select)
{
    // This guard stops the combo box's currentIndexChanged handler from calling showDrill for each
    // intermediate index while the list is rebuilt.
    m_loading = true;
    ui->cmbDrills->clear();
    const QStringList names = DrillTable::names(m_session);
    ui->cmbDrills->addItems(names);
    const int position = names.indexOf(select);
    // If the wanted name is found, it is selected. Otherwise the first drill is selected, or -1
    // when there are no drills; for example, select "Verbs" with names {"A","B"} gives index 0.
    ui->cmbDrills->setCurrentIndex(position >= 0 ? position : (names.isEmpty() ? -1 : 0));
    m_loading = false;
}

void frmDrills::showDrill()
{
    // With no drill, m_pairs stays empty. A drill that fails to read clears m_name, which disables
    // the word boxes and Remove Drill.
    m_name = ui->cmbDrills->currentText();
    m_pairs.clear();
    if (!m_name.isEmpty() && !readDrill())
        m_name.clear();
    fillGrid();
}

bool frmDrills::readDrill()
{
    // On any table error, m_pairs is emptied and the error is shown. A missing file gets a message
    // naming its path; other errors show their own text. The method returns false in both cases.
    try {
        m_pairs = DrillTable::read(m_session, m_name);
        return true;
    } catch (const dbf::Error &e) {
        m_pairs.clear();
        reportTable(e.kind() == dbf::ErrorKind::NotFound ? DrillTable::path(m_session, m_name)
                            + QStringLiteral(" not found. Unable to continue")
                                                         : e.message());
        return false;
    }
}

void frmDrills::reportTable(const QString &message)
{
    m_dialogs.error(QStringLiteral("Error"), message);
}

void frmDrills::fillGrid()
{
    QTableWidget *grid = ui->flx1;
    {
        // Signals are blocked so that clearing and refilling the grid do not call selectionChanged
        // for each step. The controls are updated once, after the block ends.
        const QSignalBlocker blocker(grid);
        grid->clearSelection();
        // setRowCount trims or extends the grid, and each setItem replaces the item at that cell.
        grid->setRowCount(int(m_pairs.size()));
        for (int row = 0; row < m_pairs.size(); ++row) {
            const DrillTable::Pair &pair = m_pairs.at(row);
            grid->setItem(row, RecordColumn,
                          new QTableWidgetItem(QString::number(pair.recordNumber)));
            grid->setItem(row, PrimaryColumn, new QTableWidgetItem(pair.primary));
            auto *secondary = new QTableWidgetItem(pair.secondary);
            if (m_session.arabicLearning)
                secondary->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, SecondaryColumn, secondary);
        }
        setTitles();
    }
    ui->lblTotalWords->setText(QString::number(m_pairs.size()));
    setWordControls();
}

void frmDrills::setWordControls()
{
    const bool drill = !m_name.isEmpty();
    const bool words = !m_pairs.isEmpty();
    const bool selected = selectedRow() >= 0;
    ui->cmdRemoveDrill->setEnabled(drill);
    ui->txtPrimary->setEnabled(drill);
    ui->txtSecondary->setEnabled(drill);
    // Add needs a drill and both boxes non-empty after trimming, which matches the checks in
    // addWord.
    ui->cmdAdd->setEnabled(drill && !ui->txtPrimary->text().trimmed().isEmpty()
                           && !ui->txtSecondary->text().trimmed().isEmpty());
    ui->cmdClipboard->setEnabled(words);
    ui->cmdPrint->setEnabled(words);
    ui->cmdExport->setEnabled(words);
    // Remove, Edit, Move and Save Order all need a selected row.
    ui->cmdRemove->setEnabled(selected);
    ui->mnuRemoveWord->setEnabled(selected);
    ui->mnuEditWord->setEnabled(selected);
    ui->cmdMove_0->setEnabled(selected);
    ui->cmdMove_1->setEnabled(selected);
    ui->cmdSave->setEnabled(selected);
}

int frmDrills::selectedRow() const
{
    // Only the first selected item's row counts. A row outside m_pairs reads as no selection (-1),
    // so callers never index m_pairs out of range.
    const QList<QTableWidgetItem *> items = ui->flx1->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = items.first()->row();
    return row >= 0 && row < m_pairs.size() ? row : -1;
}

void frmDrills::selectRow(int row)
{
    // Any row outside the grid, including -1, clears the selection instead of selecting a row.
    if (row >= 0 && row < ui->flx1->rowCount()) {
        ui->flx1->selectRow(row);
        ui->flx1->scrollToItem(ui->flx1->item(row, PrimaryColumn));
    } else {
        ui->flx1->clearSelection();
    }
    setWordControls();
}

void frmDrills::selectionChanged()
{
    setWordControls();
}

void frmDrills::addDrill()
{
    // An empty name from the dialog means it was cancelled, and nothing is created.
    const QString name = frmDrillAdd::ask(m_session, m_dialogs, this);
    if (name.isEmpty())
        return;
    try {
        DrillTable::create(m_session, name);
    } catch (const dbf::Error &e) {
        m_dialogs.warning(QStringLiteral("Add Drill"),
                          QStringLiteral("Unable to create the drill \"") + name
                              + QStringLiteral("\"\n") + e.message());
        return;
    }
    // The new drill is selected by name and shown, and the focus goes to the first word box so
    // words can be typed at once.
    fillDrillList(name);
    showDrill();
    ui->txtPrimary->setFocus();
}

void frmDrills::removeDrill()
{
    if (m_name.isEmpty())
        return;
    if (m_dialogs.messageBox(
            QStringLiteral("Delete User"),
            QStringLiteral("Are you sure you want to remove the following drill:- ")
                + QStringLiteral("\n\n*** ") + m_name + QStringLiteral(" ***"),
            MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    // Unlike the other table calls, removal reports failure through its return value rather than
    // by throwing an exception.
    if (!DrillTable::remove(m_session, m_name)) {
        m_dialogs.warning(RemoveDrillTitle,
                          QStringLiteral("Unable to delete this drill file. Close Glossarion, "
                                         "open it and try again"));
        return;
    }
    m_dialogs.information(RemoveDrillTitle, QStringLiteral("Drill removed"));
    // An empty name is never found, so the list falls back to its first remaining drill, or to
    // none.
    fillDrillList(QString());
    showDrill();
}

// ---- the words

void frmDrills::entryChanged()
{
    setWordControls();
}

bool frmDrills::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse press in either word box clears the grid selection, which disables the row buttons.
    // The event is still passed on, so the box still gets its click.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == ui->txtPrimary || watched == ui->txtSecondary))
        selectRow(-1);
    return QMainWindow::eventFilter(watched, event);
}

void frmDrills::addWord()
{
    // This is reached from Return in either box and from the Add button, so the absence of a drill
    // is checked here too.
    if (m_name.isEmpty())
        return;
    const QString primary = ui->txtPrimary->text().trimmed();
    const QString secondary = ui->txtSecondary->text().trimmed();
    // The primary word is checked first, so the learning-language message appears only once the
    // primary word is present.
    if (primary.isEmpty()) {
        m_dialogs.warning(AddWordTitle,
                          QStringLiteral("Enter a ") + m_session.primaryLanguage
                              + QStringLiteral(" word"));
        ui->txtPrimary->setFocus();
        return;
    }
    if (secondary.isEmpty()) {
        m_dialogs.warning(AddWordTitle,
                          QStringLiteral("Enter a ") + m_session.learningLanguage
                              + QStringLiteral(" word"));
        ui->txtSecondary->setFocus();
        return;
    }
    int record = 0;
    try {
        // The record number returned here is stored with the new pair, so the pair can later be
        // edited or removed by record number.
        record = DrillTable::append(m_session, m_name, ui->txtPrimary->text(),
                                    ui->txtSecondary->text());
    } catch (const dbf::Error &e) {
        reportTable(e.message());
        return;
    }
    // The pair is appended to the end of m_pairs without reading the drill again, so any sort
    // order shown stays as it was, with the new pair at the bottom.
    m_pairs.append({ record, ui->txtPrimary->text(), ui->txtSecondary->text() });
    fillGrid();
    ui->txtPrimary->clear();
    ui->txtSecondary->clear();
    setWordControls();
    ui->txtPrimary->setFocus();
}

void frmDrills::removeWord()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    try {
        DrillTable::removePair(m_session, m_name, m_pairs.at(row).recordNumber);
    } catch (const dbf::Error &e) {
        reportTable(e.message());
        return;
    }
    // After a removal, the whole drill is read again instead of just deleting the row from
    // m_pairs.
    readDrill();
    fillGrid();
    selectRow(-1);
}

void frmDrills::editWord()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The pair is copied before the modal dialog runs, so its record number and words stay fixed
    // during the edit.
    const DrillTable::Pair pair = m_pairs.at(row);
    frmDrillEdit edit(m_session, m_dialogs, pair.primary, pair.secondary, this);
    // A cancelled dialog leaves both the file and the grid unchanged.
    if (edit.exec() != QDialog::Accepted)
        return;
    try {
        DrillTable::edit(m_session, m_name, pair.recordNumber, edit.primary(), edit.secondary());
    } catch (const dbf::Error &e) {
        reportTable(e.message());
        return;
    }
    // Only the edited row of m_pairs is updated, and that row is selected again after the grid is
    // rebuilt.
    m_pairs[row].primary = edit.primary();
    m_pairs[row].secondary = edit.secondary();
    fillGrid();
    selectRow(row);
}

void frmDrills::move(int by)
{
    const int row = selectedRow();
    const int to = row + by;
    // A move past either end is ignored. For example, row 0 with by -1 gives to -1, so nothing
    // happens.
    if (row < 0 || to < 0 || to >= m_pairs.size())
        return;
    // The swap is made only in memory. The file keeps its order until Save Order writes it.
    m_pairs.swapItemsAt(row, to);
    fillGrid();
    selectRow(to);
}

void frmDrills::saveOrder()
{
    if (m_name.isEmpty())
        return;
    if (m_dialogs.messageBox(QStringLiteral("Delete User"),
                             QStringLiteral("Are you sure you want to save this drill order"),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    try {
        DrillTable::saveOrder(m_session, m_name, m_pairs);
    } catch (const dbf::Error &e) {
        reportTable(e.message());
        return;
    }
    // The records are numbered in the new order now.
    readDrill();
    fillGrid();
    selectRow(-1);
}

void frmDrills::sortBy(int column)
{
    // Clicks on any other column header are ignored. The sort, like a move, changes only m_pairs.
    if (column != PrimaryColumn && column != SecondaryColumn)
        return;
    m_sorting.click(m_pairs, column);
    fillGrid();
}

void frmDrills::copyToClipboard()
{
    if (m_pairs.isEmpty())
        return;
    // The clipboard text is built by DrillTable from the pairs in their current order, and the
    // selection is cleared afterwards.
    QGuiApplication::clipboard()->setText(DrillTable::clipboardText(m_pairs));
    selectRow(-1);
}

// ---- printing and export

QStringList frmDrills::titles() const
{
    return { m_session.primaryLanguage, secondaryTitle() };
}

QList<QStringList> frmDrills::gridRows() const
{
    QList<QStringList> rows;
    for (const DrillTable::Pair &pair : m_pairs)
        rows.append({ pair.primary, pair.secondary });
    return rows;
}

void frmDrills::print()
{
    if (m_pairs.isEmpty())
        return;
    m_session.openedFrom = QStringLiteral("drill");
    const QList<QStringList> rows = gridRows();
    // The paper is taken from the combo box's current choice rather than from the stored print
    // settings, and the title is built from the drill name and the count of filled rows.
    const WordReport report({ WordReport::wordListTitle(m_name, WordReport::filledRowCount(rows)),
                              titles(), rows, m_printing.fontPoints(),
                              WordReport::paperAt(ui->cmbPaperSize->currentIndex()) });
    // Only the NoPrinter outcome is reported to the user; every other outcome passes silently.
    if (m_dialogs.printPreview(QStringLiteral("Print Drill"), report) == PrintOutcome::NoPrinter) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, m_session.text(136));
    }
}

void frmDrills::exportDrill()
{
    if (m_pairs.isEmpty())
        return;
    const QString csvFilter = QStringLiteral("csv File (*.csv)");
    const QString sheetFilter = QStringLiteral("Excel File (*.xlsx)");
    // Scripts a CSV file cannot hold well are exported as a spreadsheet only.
    const QString filters
        = m_session.nonLatinScript ? sheetFilter : csvFilter + QStringLiteral(";;") + sheetFilter;
    QString chosenFilter;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = m_dialogs.saveFile(
        QStringLiteral("Export Words"), QDir(folder).filePath(m_name), filters, chosenFilter,
        m_session.nonLatinScript ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    if (chosen.isEmpty())
        return;
    // A CSV file is written only for a Latin script and only when the spreadsheet filter was not
    // chosen. For example, a Latin script with the csv filter gives a CSV file, while a non-Latin
    // script always gives a spreadsheet.
    const bool csv = !m_session.nonLatinScript && chosenFilter != sheetFilter;
    // The target name comes from the export helper for the chosen format, and confirmReplace
    // receives both the chosen name and this target.
    const QString target
        = csv ? WordListExport::csvFileName(chosen) : WordListExport::xlsxFileName(chosen);
    if (!m_dialogs.confirmReplace(chosen, target))
        return;
    const QString failure = csv
        ? WordListExport::writeCsv(target, DrillTable::csvRows(m_pairs),
                                   WordListExport::Quoting::Always)
        : WordListExport::writeXlsx(target, DrillTable::sheetRows(titles(), m_pairs), m_name);
    // An empty failure string means the export succeeded.
    if (!failure.isEmpty())
        m_dialogs.warning(QStringLiteral("Export Drill"),
                          QStringLiteral("Export failed. Please check that a file with the same "
                                         "name is not open\n\n")
                              + failure);
}

// ---- closing

void frmDrills::closeEvent(QCloseEvent *event)
{
    // m_closed makes the settings write and the showing of the main window happen once, even if
    // closeEvent runs more than once.
    if (!m_closed) {
        m_closed = true;
        // std::max maps -1 (an empty combo box) to 0, so a valid index is always stored.
        m_printing.lastDrill = std::max(0, ui->cmbDrills->currentIndex());
        m_printing.paperSize = std::max(0, ui->cmbPaperSize->currentIndex());
        m_printing.write(m_session);
        // m_mainWindow is a QPointer, so it reads as null if the main window has already been
        // destroyed.
        if (m_mainWindow)
            m_mainWindow->show();
    }
    QMainWindow::closeEvent(event);
}
