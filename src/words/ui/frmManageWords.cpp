/*
 * Edits the words of one category at a time. The category box picks a table, whose words are read
 * into a grid model sorted by the primary language; the find box filters that grid on either
 * language column, and a row click fills the detail grid and entry boxes. m_categoryIndex and
 * m_tag name the category shown, and m_filterActive records whether a filter hides rows. m_filling
 * is set around every change the code makes to the box itself, so categoryChosen runs only for the
 * learner's choices. Closing asks about unfinished work, stops any recording, stores the last
 * category and hands control back through Services.
 */
#include "words/ui/frmManageWords.h"
#include "ui_frmManageWords.h"

#include "words/ui/LevelSliders.h"
#include "words/ui/ManageWordsLogic.h"
#include "words/ui/WordGridModel.h"
#include "words/ui/frmDeleteAll.h"
#include "words/ui/frmRenameAll.h"
#include "words/ui/frmRenameCategory.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/frmMikeTest.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/ExtraCharacters.h"
#include "core/ui/HelpMenu.h"
#include "core/ui/QtDialogs.h"
#include "core/ui/WindowTexts.h"
#include "core/util/CategoryNames.h"
#include "study/timekeeping/TimeKeeping.h"
#include "study/ui/StudyClock.h"
#include "words/CategoryTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace L = CategoryLayout;
using namespace ManageWords;

frmManageWords::frmManageWords(Session &session, DialogService &dialogs, Services services,
                               QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmManageWords>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // The order here is the index used by entryLimit, m_entryLimits and m_entryTexts below.
    m_entries = { ui->txtSelected_0, ui->txtSelected_1, ui->txtSelected_2, ui->txtSelected_3 };
    m_clock = new StudyClock(m_session, this, StudyClock::testIdleLimit(m_session));
    m_blink = new QTimer(this);
    m_blink->setObjectName(QStringLiteral("tmrBlink"));
    // Half a second per blink step.
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, &frmManageWords::blink);
    SpecialFontRules::install(this, m_session);

    // Opening: the state is fresh; captions, the detail grid, the special characters, the
    // category box and an empty word grid.
    setCaptions();
    m_grid = new WordGridModel(this);
    ui->flx1->setModel(m_grid);
    ui->flx1->horizontalHeader()->setStretchLastSection(false);
    ui->flx1->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->flx2->setRowCount(DetailRowCount);
    ui->flx2->setColumnCount(2);
    // Widths are in units of 1/1440 inch converted to pixels: at 96 dpi, 1750 * 96 / 1440 = 116
    // (integer division).
    ui->flx2->setColumnWidth(0, 1750 * logicalDpiX() / 1440);
    ui->flx2->setColumnWidth(1, 2000 * logicalDpiX() / 1440);
    const QStringList labels = detailLabels(m_session);
    for (int row = 0; row < DetailRowCount; ++row) {
        ui->flx2->setItem(row, 0, new QTableWidgetItem(labels.at(row)));
        ui->flx2->setItem(row, 1, new QTableWidgetItem);
    }
    // The image row stays hidden; categoryChosen hides it again on every category change.
    ui->flx2->setRowHidden(DetailImage, true);

    // The length depends on whether the session's phrase category is set.
    m_entryLength = entryLength(m_session.phraseCategory);
    ui->txtFind->setMaxLength(L::WordTextLength);
    // Each box gets its limit and its starting text recorded side by side, and an event filter so
    // that a click or focus makes it m_textTarget.
    for (int index = 0; index < m_entries.size(); ++index) {
        QLineEdit *box = m_entries.at(index);
        m_entryLimits << entryLimit(index);
        m_entryTexts << box->text();
        // The limits count whole characters, so a paste is never cut inside one.
        connect(box, &QLineEdit::textChanged, this, [this, index] { limitEntry(index); });
        connect(box, &QLineEdit::textEdited, this, [this, box] { entryEdited(box); });
        box->installEventFilter(this);
    }
    ui->txtFind->installEventFilter(this);
    connect(ui->txtFind, &QLineEdit::textEdited, this, [this] { m_textTarget = ui->txtFind; });
    connect(ui->txtFind, &QLineEdit::returnPressed, this, &frmManageWords::filter);

    loadSpecialCharacters();
    fillCategoryBox();
    showEmptyGrid();
    setUpSound();

    ui->lblFiltered->hide();
    ui->lblWordNotFound->hide();
    ui->cmdShowAll->hide();
    ui->ProgressBar1->hide();
    ui->cmdAddWord->setEnabled(false);
    ui->cmdDeleteAll->setEnabled(false);
    ui->mnuRenamethiscategory->setEnabled(false);
    // These two menu items depend only on whether the service was supplied; openFor always
    // supplies both.
    ui->mnuRenameallcategories->setEnabled(bool(m_services.renameAllCategories));
    ui->cmdRename->setEnabled(false);
    ui->mnuDeleteAllCats->setEnabled(bool(m_services.deleteAllWords));
    clearEntry();
    ui->cmdAddWord->setEnabled(false);
    ui->cmdDeleteAll->hide();

    // Controls.
    connect(ui->cmbCategories, &QComboBox::currentIndexChanged, this, [this](int index) {
        // fillCategoryBox, keepPrevious, runCategoryWindow and closeEvent set m_filling while they
        // change the box, so their own changes never reload the grid.
        if (!m_filling)
            categoryChosen(index);
    });
    connect(ui->cmdFind, &QPushButton::clicked, this, &frmManageWords::filter);
    connect(ui->cmdShowAll, &QPushButton::clicked, this, &frmManageWords::showAll);
    connect(ui->optFind_0, &QRadioButton::clicked, this, [this] { findOptionChosen(0); });
    connect(ui->optFind_1, &QRadioButton::clicked, this, [this] { findOptionChosen(1); });
    connect(ui->flx1, &QTableView::clicked, this,
            [this](const QModelIndex &index) { gridClicked(index.row()); });
    connect(ui->flx1, &QTableView::activated, this,
            [this](const QModelIndex &index) { gridClicked(index.row()); });
    connect(ui->flx1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right click on a different row selects it first; a click below the last row (row -1)
        // keeps the current selection, and with nothing selected no menu opens.
        const int row = ui->flx1->rowAt(at.y());
        if (row >= 0 && ui->flx1->isEnabled() && row != m_selectedRow)
            gridClicked(row);
        if (m_selectedRow < 0)
            return;
        // View Image is offered only when the row's image column has text.
        ui->mnuViewImage->setEnabled(!gridRow(m_selectedRow).value(ImageColumn).isEmpty());
        ui->mnuDeleteWord->setEnabled(ui->cmdDeleteWord->isEnabled());
        ui->mnuPopUp->popup(ui->flx1->viewport()->mapToGlobal(at));
    });
    connect(ui->cmdAddWord, &QPushButton::clicked, this, &frmManageWords::addWord);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmManageWords::save);
    connect(ui->cmdAbort, &QPushButton::clicked, this, &frmManageWords::abort);
    connect(ui->cmdDeleteWord, &QPushButton::clicked, this, &frmManageWords::deleteWord);
    connect(ui->cmdDeleteAll, &QPushButton::clicked, this, &frmManageWords::deleteAll);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    const QList<QPushButton *> special
        = { ui->cmdSC_0, ui->cmdSC_1, ui->cmdSC_2, ui->cmdSC_3, ui->cmdSC_4, ui->cmdSC_5,
            ui->cmdSC_6, ui->cmdSC_7, ui->cmdSC_8, ui->cmdSC_9, ui->cmdSC_10 };
    for (int i = 0; i < special.size(); ++i)
        connect(special.at(i), &QPushButton::clicked, this, [this, i] { specialCharacter(i); });
    connect(ui->cmdRecord, &QPushButton::clicked, this, &frmManageWords::record);
    connect(ui->cmdStop, &QPushButton::clicked, this, &frmManageWords::stopRecording);
    connect(ui->cmdPlay_0, &QPushButton::clicked, this, [this] { play(0); });
    connect(ui->cmdPlay_1, &QPushButton::clicked, this, [this] { play(1); });

    // Menus.
    connect(ui->mnuClose, &QAction::triggered, this, &QWidget::close);
    connect(ui->cmdRename, &QPushButton::clicked, this,
            [this] { runCategoryWindow(m_services.renameCategory); });
    connect(ui->mnuRenamethiscategory, &QAction::triggered, this,
            [this] { runCategoryWindow(m_services.renameCategory); });
    connect(ui->mnuRenameallcategories, &QAction::triggered, this,
            [this] { runCategoryWindow(m_services.renameAllCategories); });
    connect(ui->mnuDeleteAllCats, &QAction::triggered, this, &frmManageWords::deleteAllCategories);
    connect(ui->mnuTestMike, &QAction::triggered, this, &frmManageWords::testMicrophone);
    HelpMenu::connect(this, m_session, ui->mnuContents, ui->mnuWebsite, ui->mnuAbout);
    connect(ui->mnuViewImage, &QAction::triggered, this, &frmManageWords::viewImage);
    connect(ui->mnuDeleteWord, &QAction::triggered, this, &frmManageWords::deleteWord);
}

frmManageWords::~frmManageWords() = default;

frmManageWords *frmManageWords::openFor(Session &session, DialogService &dialogs,
                                        QWidget *mainWindow)
{
    Services services;
    // QPointer becomes null if the main window is deleted, so showing it again then does nothing.
    QPointer<QWidget> menu = mainWindow;
    services.showMainWindow = [menu] {
        if (menu)
            menu->show();
    };
    // The category windows run modally over the window that asks (this one), also when no
    // window is active.
    services.renameCategory = [&session, &dialogs] {
        // session and dialogs are captured by reference, so they must outlive this window.
        frmRenameCategory::run(session, dialogs, QtDialogs::askingWindow());
    };
    services.renameAllCategories
        = [&session, &dialogs] { frmRenameAll::run(session, dialogs, QtDialogs::askingWindow()); };
    services.deleteAllWords
        = [&session, &dialogs] { frmDeleteAll::run(session, dialogs, QtDialogs::askingWindow()); };
    auto *window = new frmManageWords(session, dialogs, std::move(services));
    // The window deletes itself once closed; the returned pointer must not be kept past that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return window;
}

// ---- opening

void frmManageWords::setCaptions()
{
    const Session &s = m_session;
    // Each object name is paired with a text number in the session, used for interfaces other than
    // English.
    WindowTexts::apply(this, s,
                       { { QStringLiteral("cmdFind"), 367 },
                         { QStringLiteral("cmdAddWord"), 11 },
                         { QStringLiteral("cmdSave"), 483 },
                         { QStringLiteral("cmdAbort"), 505 },
                         { QStringLiteral("cmdDeleteWord"), 364 },
                         { QStringLiteral("cmdDeleteAll"), 89 },
                         { QStringLiteral("cmdClose"), 62 },
                         { QStringLiteral("lblCategorySelect"), 376 },
                         { QStringLiteral("lblWordNotFound"), 182 },
                         { QStringLiteral("lblAlternative"), 20 },
                         { QStringLiteral("lblExample"), 110 },
                         { QStringLiteral("lblSpecialCharacters"), 366 },
                         { QStringLiteral("lblTotalWordsLabel"), 292 },
                         { QStringLiteral("lblRecord"), 507 },
                         { QStringLiteral("lblStop"), 264 },
                         { QStringLiteral("lblNotRecorded"), 481 },
                         { QStringLiteral("mnuFile"), 112 },
                         { QStringLiteral("mnuClose"), 62 },
                         { QStringLiteral("mnuRename"), 234 },
                         { QStringLiteral("mnuHelp"), 132 },
                         { QStringLiteral("mnuContents"), 72 },
                         { QStringLiteral("mnuWebsite"), 323 } });
    if (!s.englishInterface()) {
        setWindowTitle(QStringLiteral("Glossarion - ") + s.text(224));
        ui->mnuAbout->setText(QStringLiteral("&") + s.text(7) + QStringLiteral(" Glossarion"));
    }
    const QString learning = learningCaption(s);
    ui->optFind_0->setText(s.primaryLanguage);
    ui->optFind_1->setText(s.learningLanguage);
    ui->lblEnglish->setText(s.primaryLanguage);
    ui->lblSpanish->setText(learning);
    ui->optWhatLanguage_0->setText(s.primaryLanguage);
    ui->optWhatLanguage_1->setText(learning);
    ui->lblPlayEnglish->setText(s.primaryLanguage);
    ui->lblPlaySpanish->setText(learning);
    ui->lblCategorys->clear();
}

void frmManageWords::loadSpecialCharacters()
{
    // Only some learning languages get the special-character panel; a load problem is shown but
    // the buttons are still filled from whatever list came back.
    m_specialCharacters = offersSpecialCharacters(m_session.learningLanguage);
    ui->fraSpecial->setVisible(m_specialCharacters);
    if (!m_specialCharacters)
        return;
    const ExtraCharacters::List list = ExtraCharacters::load(m_session);
    if (!list.problem.isEmpty())
        m_dialogs.messageBox(QStringLiteral("Glossarion"), list.problem, MessageIcon::None);
    ExtraCharacters::fillButtons({ ui->cmdSC_0, ui->cmdSC_1, ui->cmdSC_2, ui->cmdSC_3, ui->cmdSC_4,
                                   ui->cmdSC_5, ui->cmdSC_6, ui->cmdSC_7, ui->cmdSC_8, ui->cmdSC_9,
                                   ui->cmdSC_10 },
                                 list.characters);
}

void frmManageWords::fillCategoryBox()
{
    // Clearing and refilling would otherwise fire categoryChosen; index 0 is the entry that
    // categoryChosen treats as no category.
    m_filling = true;
    ui->cmbCategories->clear();
    ui->cmbCategories->addItems(
        CategoryNames::boxEntries(m_session, CategoryNames::ManageWordsWindow));
    ui->cmbCategories->setCurrentIndex(0);
    m_filling = false;
}

void frmManageWords::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later shows, such as after a restore from minimised, must not restart the clock or take the
    // focus again.
    if (m_opened)
        return;
    m_opened = true;
    // The main window's hand-over ends once this window is up.
    if (m_session.pendingAction == QLatin1String("managewords"))
        m_session.pendingAction.clear();
    m_clock->start();
    ui->txtFind->setFocus();
    m_textTarget = ui->txtFind;
}

// ---- the category and the word grid

bool frmManageWords::isHotList() const
{
    return m_categoryIndex == L::HotList;
}

const L::Category *frmManageWords::category() const
{
    return L::byTag(m_tag);
}

void frmManageWords::categoryChosen(int index)
{
    // Index 0, or -1 when the box is empty, resets everything to the state with no category and
    // disabled category actions.
    if (index <= 0) {
        m_categoryIndex = 0;
        m_tag.clear();
        clearEntry();
        showEmptyGrid();
        m_wordCount = 0;
        showWordCount();
        ui->lblCategorys->clear();
        ui->mnuRenamethiscategory->setEnabled(false);
        ui->cmdRename->setEnabled(false);
        ui->cmdAddWord->setEnabled(false);
        ui->cmdDeleteAll->setEnabled(false);
        ui->cmdDeleteAll->hide();
        return;
    }
    // The filter is dropped before loading so the new grid shows every word.
    if (m_filterActive)
        showAll();

    const int previousIndex = m_categoryIndex;
    const QString previousTag = m_tag;
    auto keepPrevious = [&] {
        // The grid still shows the previous category: the box and the state go back to it.
        m_categoryIndex = previousIndex;
        m_tag = previousTag;
        m_filling = true;
        // m_filling keeps this change from calling categoryChosen again. For example, choosing
        // index 5 whose table file is missing reports the path and puts the box back on the
        // previous index, with the grid untouched.
        ui->cmbCategories->setCurrentIndex(previousIndex);
        m_filling = false;
    };
    m_categoryIndex = index;
    m_tag = tagOfBoxIndex(index);
    const QString path = CategoryTable::pathIn(m_session.userDataFolder, m_tag);
    if (!QFileInfo::exists(path)) {
        m_dialogs.error(QStringLiteral("Error"),
                        path + QStringLiteral(" not found. Unable to continue"));
        keepPrevious();
        return;
    }
    // loadGrid fails for an unknown tag or an unreadable table, in both cases leaving the grid's
    // previous rows.
    if (!loadGrid()) {
        keepPrevious();
        return;
    }
    m_session.windowCategory = m_tag;

    // The hot list can be neither renamed nor added to; its entry boxes are disabled as well.
    const bool rename = !isHotList();
    ui->cmdRename->setVisible(rename);
    ui->mnuRename->menuAction()->setVisible(rename);
    ui->cmdRename->setEnabled(rename && bool(m_services.renameCategory));
    ui->mnuRenamethiscategory->setEnabled(rename && bool(m_services.renameCategory));

    clearEntry();
    ui->cmdAbort->setEnabled(false);
    ui->cmdPlay_0->setEnabled(false);
    ui->cmdPlay_1->setEnabled(false);
    if (isHotList()) {
        ui->cmdAddWord->setEnabled(false);
        setEntryBoxesEnabled(false);
    } else {
        ui->cmdAddWord->setEnabled(true);
    }
    setDeleteAllShown();
    // Delete All needs at least one word; setDeleteAllShown just applied the same rule to its
    // visibility.
    ui->cmdDeleteAll->setEnabled(m_wordCount >= 1);
    setRecordingEnabled(false);
    ui->flx2->setRowHidden(DetailPrimaryAudio, false);
    ui->flx2->setRowHidden(DetailSecondaryAudio, false);
    ui->flx2->setRowHidden(DetailImage, true);
    ui->lblCategorys->setText(ui->cmbCategories->itemText(index));
    adjustRowHeights();
}

void frmManageWords::showEmptyGrid()
{
    m_grid->setRows({});
    showGrid();
    setHeadings();
}

void frmManageWords::showGrid()
{
    m_selectedRow = -1;
    ui->flx1->clearSelection();
}

void frmManageWords::setHeadings()
{
    m_grid->setHeaderData(PrimaryColumn, Qt::Horizontal, m_session.primaryLanguage);
    m_grid->setHeaderData(SecondaryColumn, Qt::Horizontal, learningCaption(m_session));
    // At 96 dpi the "firstphrases" category gets 3950 * 96 / 1440 = 263 pixels per column, any
    // other 2400 * 96 / 1440 = 160.
    const int width = (m_tag == QLatin1String("firstphrases") ? 3950 : 2400) * logicalDpiX() / 1440;
    // Only the two language columns are shown; the other model columns, such as the image column,
    // hold data for the code.
    for (int column = 0; column < ColumnCount; ++column) {
        const bool shown = column == PrimaryColumn || column == SecondaryColumn;
        ui->flx1->setColumnHidden(column, !shown);
        if (shown)
            ui->flx1->setColumnWidth(column, width);
    }
}

bool frmManageWords::loadGrid()
{
    const L::Category *chosen = category();
    // An unknown tag returns false with the grid left as it was.
    if (!chosen)
        return false;
    // A fresh grid shows every word.
    if (m_filterActive)
        showAll();
    QList<CategoryTable::Word> words;
    try {
        words = CategoryTable(m_session, m_tag).readWords();
    } catch (const dbf::Error &e) {
        reportTableError(e.message());
        return false;
    }
    // The maximum is at least 1 so an empty category still gives the bar a valid range.
    ui->ProgressBar1->setMaxValue(float(qMax<qsizetype>(words.size(), 1)));
    ui->ProgressBar1->show();
    QList<QStringList> rows;
    rows.reserve(words.size());
    // The bar moves in steps of a hundredth: each of its repaints costs more than a row.
    const qsizetype step = qMax<qsizetype>(words.size() / 100, 1);
    for (const CategoryTable::Word &word : words) {
        rows << rowOf(word, *chosen);
        if (rows.size() % step == 0 || rows.size() == words.size())
            ui->ProgressBar1->setCurrentValue(float(rows.size()));
    }
    const int wordTotal = int(words.size());
    words.clear();
    sortByPrimary(rows);
    m_grid->setRows(rows);
    rows.clear();
    ui->ProgressBar1->hide();
    ui->lblWordNotFound->hide();
    // The count comes from the table, not from the grid, and does not change when a filter hides
    // rows.
    m_wordCount = wordTotal;
    showGrid();
    setHeadings();
    showWordCount();
    return true;
}

void frmManageWords::setGridRow(int row, const QStringList &values)
{
    m_grid->setRow(row, values);
}

QStringList frmManageWords::gridRow(int row) const
{
    return m_grid->row(row);
}

void frmManageWords::sortGrid()
{
    // Rows that a filter hides stay hidden wherever they move.
    m_grid->sortByPrimary();
    showGrid();
}

void frmManageWords::adjustRowHeights()
{
    // A fresh grid has every row at the standard height; the rows that hold the longest texts
    // get the height their text needs.
    const int extra = 50 * logicalDpiY() / 1440;
    for (const int column : { int(PrimaryColumn), int(SecondaryColumn) }) {
        const int longest = m_grid->longestRow(column);
        if (longest < 0)
            continue;
        // The text is wrapped to the column width less 6 pixels, never below 10; the 100000-pixel
        // height leaves room for any number of wrapped lines.
        const int width = qMax(ui->flx1->columnWidth(column) - 6, 10);
        const QRect needed = ui->flx1->fontMetrics().boundingRect(
            QRect(0, 0, width, 100000), Qt::TextWordWrap, m_grid->cell(longest, column));
        // Heights only grow: at 96 dpi the margin is 50 * 96 / 1440 = 3 pixels, and a row already
        // taller than the text needs keeps its height.
        ui->flx1->setRowHeight(longest,
                               qMax(ui->flx1->rowHeight(longest), needed.height() + extra));
    }
}

void frmManageWords::showWordCount()
{
    ui->lblTotalWords->setText(QString::number(m_wordCount));
}

void frmManageWords::setDeleteAllShown()
{
    // Hidden both with no category and with an empty one.
    ui->cmdDeleteAll->setVisible(m_categoryIndex > 0 && m_wordCount >= 1);
}

// ---- filter

void frmManageWords::filter()
{
    // Filtering drops the entry, which a running recording belongs to.
    if (isRecording())
        return;
    // Index 0 means no category is loaded, so there is nothing to filter.
    if (m_categoryIndex == 0) {
        m_dialogs.warning(QStringLiteral("Filter Words"), QStringLiteral("Select a Category"));
        return;
    }
    const QString wanted = ui->txtFind->text().trimmed();
    if (wanted.isEmpty()) {
        message(m_session.text(370));
        ui->txtFind->setFocus();
        return;
    }
    clearEntry();
    ui->cmdShowAll->show();
    // The second find option searches the learning-language column, the first the primary column.
    const int column = ui->optFind_1->isChecked() ? SecondaryColumn : PrimaryColumn;
    // The model returns how many rows remain shown; 0 brings up the no-match label, with a fixed
    // English text when the session has none.
    const int shown = m_grid->filter(column, wanted);
    showGrid();
    adjustRowHeights();
    if (shown == 0) {
        ui->lblWordNotFound->setText(m_session.textOr(182, QStringLiteral("No Match Found")));
        ui->lblWordNotFound->show();
    } else {
        ui->lblWordNotFound->hide();
    }
    ui->lblFiltered->show();
    m_filterActive = true;
}

void frmManageWords::showAll()
{
    m_grid->clearFilter();
    showGrid();
    adjustRowHeights();
    ui->lblFiltered->hide();
    ui->lblWordNotFound->hide();
    ui->cmdShowAll->hide();
    // The find text and the detail are cleared too, so the entry never refers to a row the filter
    // had shown.
    ui->txtFind->clear();
    clearDetail();
    ui->cmdPlay_0->setEnabled(false);
    ui->cmdPlay_1->setEnabled(false);
    m_filterActive = false;
}

void frmManageWords::findOptionChosen(int option)
{
    if (!m_session.englishInterface())
        ui->cmdFind->setText(m_session.text(367));
    ui->flx1->scrollToTop();
    // Only an Arabic learner searching the learning-language column types right to left.
    ui->txtFind->setLayoutDirection(m_session.arabicLearning && option == 1 ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    ui->txtFind->setFocus();
    m_textTarget = ui->txtFind;
}

// ---- menus and closing

void frmManageWords::runCategoryWindow(const std::function<void()> &window)
{
    // A missing service or a running recording makes this do nothing.
    if (!window || isRecording())
        return;
    const int index = m_categoryIndex;
    window();
    // The names may have changed.
    fillCategoryBox();
    m_filling = true;
    ui->cmbCategories->setCurrentIndex(index);
    m_filling = false;
    if (index > 0)
        ui->lblCategorys->setText(ui->cmbCategories->itemText(index));
}

void frmManageWords::deleteAllCategories()
{
    if (!m_services.deleteAllWords || isRecording())
        return;
    m_services.deleteAllWords();
    // The service signals through pendingAction that the window should close; clearing the flags
    // keeps closeEvent from asking about unsaved work, and m_wordsChanged makes the main window
    // refresh its menu.
    if (m_session.pendingAction == QLatin1String("gotomenu")) {
        m_session.pendingAction.clear();
        // Every word is gone: nothing is left to ask about.
        m_adding = false;
        m_changesPending = false;
        m_wordsChanged = true;
        close();
        return;
    }
    // Otherwise the current category is read again, since its words may have been deleted.
    if (m_categoryIndex > 0 && loadGrid()) {
        clearEntry();
        adjustRowHeights();
    }
}

void frmManageWords::testMicrophone()
{
    if (!m_soundDevice) {
        message(m_session.text(177));
        return;
    }
    frmMikeTest window(m_session, m_dialogs, this);
    window.exec();
}

void frmManageWords::message(const QString &text)
{
    // message always shows an OK-only window and clears dialogAnswer afterwards, so an earlier
    // answer is never read as this one's.
    m_session.messageOkOnly = true;
    m_dialogs.messageWindow(m_session, text);
    m_session.dialogAnswer = false;
}

bool frmManageWords::ask(const QString &text)
{
    m_session.messageOkOnly = false;
    return m_dialogs.messageWindow(m_session, text);
}

void frmManageWords::reportTableError(const QString &text)
{
    m_dialogs.error(QStringLiteral("Error"), text);
}

bool frmManageWords::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never consumed; any watched line edit that is clicked or focused becomes the
    // target for text, the find box included.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            m_textTarget = box;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmManageWords::closeEvent(QCloseEvent *event)
{
    // Once the first close has been accepted, later close events pass without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    Session &s = m_session;
    // Adding a word asks through the session's message window; pending changes ask only when the
    // primary language is exactly "English".
    if (m_adding) {
        if (!ask(s.text(543))) {
            event->ignore();
            return;
        }
    } else if (s.primaryLanguage == QLatin1String("English") && m_changesPending) {
        if (m_dialogs.messageBox(
                QStringLiteral("Save Changes"),
                QStringLiteral("Are you sure you want to exit without saving your changes"),
                MessageIcon::Question, MessageButtons::YesNo)
            != DialogResult::Yes) {
            event->ignore();
            return;
        }
    }
    m_closing = true;
    if (isRecording()) {
        // The recorder is dropped first, then the state from before the recording is put back.
        m_recorder.reset();
        restoreBeforeRecording();
    }
    // Nothing was saved: the words keep the recordings they had.
    restoreEarlierRecordings();
    m_blink->stop();
    m_clock->stop();
    // The index of the box, not the tag, is stored under the ManageWords subsection for the
    // current language pair.
    s.saveSetting(s.pairSubSection(QStringLiteral("ManageWords")), QStringLiteral("LastCategory"),
                  QString::number(m_categoryIndex));
    if (m_wordsChanged)
        s.menuRefreshNeeded = true;
    // Clearing the box would otherwise call categoryChosen with -1 during closing.
    m_filling = true;
    ui->cmbCategories->clear();
    m_filling = false;
    AudioPlayer::shared().stopAll();
    // The time studied here is kept now: starting a test from the main window clears the count.
    if (s.timeKeepingOn)
        TimeKeeping(s, m_dialogs).addStudyTime(0);
    if (m_services.showMainWindow)
        m_services.showMainWindow();
    event->accept();
}
