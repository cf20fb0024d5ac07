/*
 * Lists the printable words of one category in a grid and prints them through the print preview as
 * a WordReport. The learner can choose a category, how many of its first words to show, a font
 * size and a paper size, and can sort the grid by clicking a column heading. The constructor fills
 * the boxes, connects their signals and shows the stored category. After that, categoryChosen
 * reads the words, showWords puts the first `count` of them in the grid, and fillWordsWanted
 * resets the count box. m_filling is set around changes the code makes itself, so the handlers
 * ignore them. m_settings follows each choice and is written when the window closes.
 */
#include "words/ui/frmPrint.h"

#include "ui_frmPrint.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/HelpMenu.h"
#include "core/ui/WindowTexts.h"
#include "core/util/CategoryNames.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/ui/CountingModel.h"
#include "words/ui/PrintListModel.h"
#include "words/ui/WordReport.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>

namespace L = CategoryLayout;

namespace {

constexpr int PrimaryColumn = PrintListModel::PrimaryColumn;
constexpr int SecondaryColumn = PrintListModel::SecondaryColumn;

} // namespace

// m_settings is read from the session before the boxes are filled, so the stored font size, paper
// size and category can be selected in them.
frmPrint::frmPrint(Session &session, DialogService &dialogs, QWidget *mainWindow)
    : QMainWindow(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::frmPrint>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
    , m_settings(PrintSettings::read(session))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    SpecialFontRules::install(this, m_session);
    setCaptions();

    for (int points : PrintSettings::fontSizes())
        ui->cmbFontSize->addItem(QString::number(points));
    ui->cmbPaperSize->addItems(PrintSettings::paperNames());
    ui->cmbFontSize->setCurrentIndex(m_settings.fontSize);
    ui->cmbPaperSize->setCurrentIndex(m_settings.paperSize);

    m_grid = new PrintListModel(this);
    m_grid->setSecondaryRightAligned(m_session.arabicLearning);
    ui->flx1->setModel(m_grid);
    m_wanted = new CountingModel(this);
    ui->cmbNUmberOfWords->setModel(m_wanted);
    // Column 0 has an empty heading and stays hidden. Only the primary and secondary columns are
    // visible.
    ui->flx1->setColumnHidden(0, true);
    ui->flx1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->flx1->horizontalHeader()->setSectionsClickable(true);
    setHeadings();
    // Called directly because the font box is not connected yet. The grid gets the stored font
    // before any words are shown.
    fontChosen(ui->cmbFontSize->currentIndex());
    ui->lblAllBanked->hide();
    ui->chkAllWords->hide();

    m_filling = true;
    ui->cmbCategories->addItems(CategoryNames::boxEntries(m_session, QString()));
    m_filling = false;

    connect(ui->cmbCategories, &QComboBox::currentIndexChanged, this, &frmPrint::categoryChosen);
    connect(ui->cmbNUmberOfWords, &QComboBox::activated, this, &frmPrint::wordsWantedChosen);
    connect(ui->chkAllWords, &QCheckBox::toggled, this, &frmPrint::allWordsTicked);
    connect(ui->cmbFontSize, &QComboBox::currentIndexChanged, this, &frmPrint::fontChosen);
    connect(ui->cmbPaperSize, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_settings.paperSize = std::max(0, index); });
    connect(ui->flx1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmPrint::headingClicked);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmPrint::print);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->mnuClose, &QAction::triggered, this, &QWidget::close);
    HelpMenu::connect(this, m_session, ui->mnuContents, ui->mnuWebsite, ui->mnuAbout);

    // A stored category index past the end of the box falls back to 0. categoryChosen is called
    // directly because m_filling suppresses the handler while the box is set.
    const int stored
        = m_settings.lastCategory < ui->cmbCategories->count() ? m_settings.lastCategory : 0;
    m_filling = true;
    ui->cmbCategories->setCurrentIndex(stored);
    m_filling = false;
    categoryChosen(stored);
}

frmPrint::~frmPrint() = default;

// The window deletes itself on close, so the caller must not delete the pointer it gets back.
frmPrint *frmPrint::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    auto *window = new frmPrint(session, dialogs, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

QString frmPrint::learningCaption() const
{
    // When learning Chinese, the heading is session text 445 instead of the learning language's
    // name.
    return m_session.chineseLearning ? m_session.text(445) : m_session.learningLanguage;
}

void frmPrint::setCaptions()
{
    const Session &s = m_session;
    WindowTexts::apply(this, s,
                       { { QStringLiteral("lblCategorySelect_0"), 376 },
                         { QStringLiteral("lblWordsWanted"), 332 },
                         { QStringLiteral("chkAllWords"), 522 },
                         { QStringLiteral("lblFontSize"), 523 },
                         { QStringLiteral("cmdPrint"), 501 },
                         { QStringLiteral("cmdClose"), 62 },
                         { QStringLiteral("lblTotalWordsLabel"), 292 },
                         { QStringLiteral("mnuFile"), 112 },
                         { QStringLiteral("mnuClose"), 62 },
                         { QStringLiteral("mnuHelp"), 132 },
                         { QStringLiteral("mnuContents"), 72 },
                         { QStringLiteral("mnuWebsite"), 323 } });
    // The window title and the About entry are only rewritten for a non-English interface.
    if (!s.englishInterface()) {
        setWindowTitle(QStringLiteral("Glossarion - ") + s.text(499));
        ui->mnuAbout->setText(QStringLiteral("&") + s.text(7) + QStringLiteral(" Glossarion"));
    }
}

void frmPrint::setHeadings()
{
    m_grid->setHeadings({ QString(), m_session.primaryLanguage, learningCaption() });
}

// ---- the category and its words

void frmPrint::categoryChosen(int position)
{
    // A box position maps to layout index position + 1; for example, box position 0 reads category
    // 1. Negative or too large positions, and changes made while filling, are ignored.
    if (m_filling || position < 0 || position >= L::Count)
        return;
    const L::Category &category = L::byIndex(position + 1);
    const CategoryTable table(m_session, category.tag);
    QList<QStringList> words;
    try {
        words = PrintableWords::read(m_session, category.tag, m_settings.includeBanked);
    } catch (const dbf::Error &error) {
        // A missing table is reported by its path, and any other table error by its message.
        // Either way, no state changes apart from putting the box back.
        if (error.kind() == dbf::ErrorKind::NotFound)
            m_dialogs.error(QStringLiteral("Error"),
                            table.path() + QStringLiteral(" not found. Unable to continue"));
        else
            m_dialogs.error(QStringLiteral("Error"), error.message());
        // The grid keeps the category it shows, and so does the box.
        m_filling = true;
        // Before any category has been shown, m_position is -1, so the box stays at the failed
        // position.
        ui->cmbCategories->setCurrentIndex(m_position >= 0 ? m_position : position);
        m_filling = false;
        return;
    }
    // The session's current and window category and its title are only updated after the words
    // were read.
    m_position = position;
    m_settings.lastCategory = position;
    m_session.currentCategory = category.tag;
    m_session.windowCategory = category.tag;
    m_session.currentCategoryTitle = ui->cmbCategories->itemText(position);
    m_words = words;
    showWords(int(m_words.size()));
    fillWordsWanted();
}

void frmPrint::showWords(int count)
{
    // The grid is reloaded unsorted, so the next heading click sorts ascending.
    m_sortColumn = -1;
    // An empty list keeps one empty row under the headings.
    m_grid->setWords(m_words, count);
    const bool allBanked = m_words.isEmpty();
    ui->lblAllBanked->setVisible(allBanked);
    ui->lblAllBanked->setText(allBanked ? m_session.text(275) + QLatin1Char('\n') : QString());
    ui->lblTotalWords->setText(QString::number(m_words.size()));
}

void frmPrint::fillWordsWanted()
{
    m_filling = true;
    m_wanted->setCount(int(m_words.size()));
    // The count box item at index n means n + 1 words, so index size - 1 selects all of them; for
    // example, 25 words select index 24. An empty list sets index -1.
    ui->cmbNUmberOfWords->setCurrentIndex(int(m_words.size()) - 1);
    ui->chkAllWords->setChecked(false);
    ui->chkAllWords->hide();
    m_filling = false;
}

void frmPrint::wordsWantedChosen(int index)
{
    if (m_filling || index < 0)
        return;
    // For example, index 4 shows the first 5 words. The all-words box only appears when fewer than
    // all are shown.
    const int wanted = index + 1;
    showWords(wanted);
    m_filling = true;
    ui->chkAllWords->setChecked(false);
    m_filling = false;
    ui->chkAllWords->setVisible(wanted != m_words.size());
}

void frmPrint::allWordsTicked(bool on)
{
    // Unticking does nothing. Ticking shows every word and resets the count box, and
    // fillWordsWanted hides the tick box again.
    if (m_filling || !on)
        return;
    showWords(int(m_words.size()));
    fillWordsWanted();
}

void frmPrint::fontChosen(int index)
{
    if (index < 0)
        return;
    m_settings.fontSize = index;
    QFont font = ui->flx1->font();
    font.setPointSize(m_settings.fontPoints());
    ui->flx1->setFont(font);
    // Every row is one line of the font: measuring each row's text would stall a long list.
    ui->flx1->verticalHeader()->setMinimumSectionSize(1);
    // For example, a font with 15 px line spacing gives rows 21 px high.
    ui->flx1->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).lineSpacing() + 6);
}

void frmPrint::headingClicked(int column)
{
    if (column != PrimaryColumn && column != SecondaryColumn)
        return;
    if (m_grid->rows().isEmpty())
        return; // no words
    // The first click on a column sorts ascending, and a second click on the same column sorts
    // descending. A third click sorts ascending again, and so does switching to the other column.
    const bool ascending = !(m_sortColumn == column && m_sortAscending);
    m_grid->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_sortColumn = column;
    m_sortAscending = ascending;
    setHeadings();
}

QList<QStringList> frmPrint::gridRows() const
{
    return m_grid->rows();
}

void frmPrint::print()
{
    m_session.openedFrom = QStringLiteral("print");
    const QList<QStringList> rows = gridRows();
    // The title is built from the category title and the count of filled rows in the grid as it is
    // shown. The rows are printed in the grid's current order.
    const WordReport report({ WordReport::wordListTitle(m_session.currentCategoryTitle,
                                                        WordReport::filledRowCount(rows)),
                              { m_session.primaryLanguage, learningCaption() },
                              rows,
                              m_settings.fontPoints(),
                              WordReport::paperAt(m_settings.paperSize) });
    // Only the NoPrinter outcome gets a message, which is session text 136 with an OK button only.
    if (m_dialogs.printPreview(windowTitle(), report) == PrintOutcome::NoPrinter) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, m_session.text(136));
    }
}

void frmPrint::closeEvent(QCloseEvent *event)
{
    // Settings are saved on every close. m_mainWindow is a QPointer, so the main window is only
    // shown again if it still exists.
    m_settings.write(m_session);
    if (m_mainWindow)
        m_mainWindow->show();
    QMainWindow::closeEvent(event);
}
