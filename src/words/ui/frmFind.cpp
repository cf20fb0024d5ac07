/*
 * Drives the Find window: the constructor sets captions, the special-character buttons and the
 * notepad grid, then wires the controls so that a language choice, a search and a click on a
 * result each update shared state (m_side, m_selected, m_audioPath), which play, copy and
 * add-to-notepad read later. The search itself is handed to WordFinder::search, and its results
 * are shown through FindResultsModel. Notepad rows live in Notepad, and showNotepad redraws the
 * grid from it while m_showingNotepad makes the grid's own change signals do nothing. The notepad
 * is loaded at construction and saved in done, which first commits a note still open in its editor
 * and then stops audio.
 */
#include "words/ui/frmFind.h"

#include "ui_frmFind.h"

#include "audio/AudioPlayer.h"
#include "audio/WordVoice.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/ExtraCharacters.h"
#include "core/ui/PictureDisplay.h"
#include "core/ui/WindowTexts.h"
#include "core/ui/frmWarning.h"
#include "core/util/CategoryNames.h"
#include "words/PrintSettings.h"
#include "words/ui/FindResultsModel.h"
#include "words/ui/WordReport.h"

#include <QAbstractItemDelegate>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStandardPaths>

namespace {

// showNotepad pads the grid to at least this many rows, so 3 words give 7 rows, the last 4 blank,
// unselectable and not editable.
constexpr int NotepadMinimumRows = 7; // below the heading: eight rows with it

// The eleven buttons in one fixed order; filling them with loaded characters and connecting their
// clicks both walk this same list.
QList<QAbstractButton *> specialButtons(Ui::frmFind &ui)
{
    return { ui.cmdSC_0, ui.cmdSC_1, ui.cmdSC_2, ui.cmdSC_3, ui.cmdSC_4, ui.cmdSC_5,
             ui.cmdSC_6, ui.cmdSC_7, ui.cmdSC_8, ui.cmdSC_9, ui.cmdSC_10 };
}

} // namespace

frmFind::frmFind(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmFind>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_results(new FindResultsModel(this))
    , m_notepad(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    SpecialFontRules::install(this, m_session);
    // The model must be set before selectionModel() is used in the connection below, because the
    // view only has a selection model once it has a model.
    ui->flxWords->setModel(m_results);
    // With cmdFind as the default button, Enter in the find box runs a search.
    ui->cmdFind->setDefault(true);
    ui->cmdFind->setAutoDefault(true);
    setCaptions();

    // Read once; resultClicked looks category names up here by a 1-based category index.
    m_categoryNames = CategoryNames::displayNames(m_session);
    loadSpecialCharacters();
    if (m_session.arabicLearning)
        ui->lblTranslation->setLayoutDirection(Qt::RightToLeft);
    // Both clipboard buttons are shown only for pairs not marked as non-Latin script.
    const bool clipboard = !m_session.nonLatinScript;
    ui->cmdClipboard->setVisible(clipboard);
    ui->cmdClipboardFlex->setVisible(clipboard);

    // toggled fires for the button turning off as well as the one turning on; the `on` test makes
    // each switch call chooseSide just once.
    connect(ui->optTheLanguage_0, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseSide(WordFinder::Side::Primary);
    });
    connect(ui->optTheLanguage_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseSide(WordFinder::Side::Secondary);
    });
    connect(ui->cmdFind, &QPushButton::clicked, this, [this] { search(false); });
    connect(ui->cmdViewAll, &QPushButton::clicked, this, [this] { search(true); });
    connect(ui->flxWords, &QTableView::clicked, this, &frmFind::resultClicked);
    // Moving the current row with the keys shows that result as a click does. A click can
    // therefore reach resultClicked twice, which only repeats the same update.
    connect(ui->flxWords->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { resultClicked(current); });
    connect(ui->cmdPlay, &QPushButton::clicked, this, &frmFind::play);
    connect(ui->cmdClipboard, &QPushButton::clicked, this, &frmFind::copyToClipboard);
    connect(ui->cmdCopyNotepad, &QPushButton::clicked, this, &frmFind::copyToNotepad);
    connect(ui->flx1, &QTableWidget::cellChanged, this, &frmFind::noteEdited);
    connect(ui->flx1, &QTableWidget::itemSelectionChanged, this, &frmFind::notepadClicked);
    connect(ui->cmdRemoveWord, &QPushButton::clicked, this, &frmFind::removeNotepadWord);
    connect(ui->cmdClearAll, &QPushButton::clicked, this, &frmFind::clearNotepad);
    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmFind::printNotepad);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmFind::exportNotepad);
    connect(ui->cmdClipboardFlex, &QPushButton::clicked, this, &frmFind::copyNotepad);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // The button's text is read at click time, so the characters put there by
    // loadSpecialCharacters are what get inserted.
    for (QAbstractButton *button : specialButtons(*ui))
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { ExtraCharacters::insert(ui->txtFind, button->text()); });

    // setChecked emits toggled only when the state actually changes, so chooseSide is also called
    // directly to lay out the Primary side even if the form already had this button checked.
    ui->optTheLanguage_0->setChecked(true);
    chooseSide(WordFinder::Side::Primary);
    // Loaded last, after setCaptions has given the notepad grid its three columns.
    loadNotepad();
}

frmFind::~frmFind() = default;

// The window lives on the stack and exec blocks until it closes; done has saved the notepad by the
// time it is destroyed here.
void frmFind::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    frmFind window(session, dialogs, mainWindow);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

// For Chinese learning a session text takes the place of the language name; used by the radio
// button, the notepad heading and the printed heading.
QString frmFind::learningCaption() const
{
    return m_session.chineseLearning ? m_session.text(445) : m_session.learningLanguage;
}

void frmFind::setCaptions()
{
    const Session &s = m_session;
    WindowTexts::apply(this, s,
                       { { QStringLiteral("fraFind"), 320 },
                         { QStringLiteral("chkWholeWord"), 165 },
                         { QStringLiteral("cmdFind"), 114 },
                         { QStringLiteral("fraMatches"), 166 },
                         { QStringLiteral("lblTotalWords"), 166 },
                         { QStringLiteral("fraTranslation"), 294 },
                         { QStringLiteral("cmdRemoveWord"), 364 },
                         { QStringLiteral("cmdClearAll"), 89 },
                         { QStringLiteral("fraSpecial"), 366 },
                         { QStringLiteral("cmdClose"), 62 } });
    setWindowTitle(QStringLiteral("Glossarion ") + s.text(96));
    ui->optTheLanguage_0->setText(s.primaryLanguage);
    ui->optTheLanguage_1->setText(learningCaption());
    // Column 0 holds the primary word, 1 the learning word, 2 the note; showNotepad makes only the
    // note editable.
    ui->flx1->setColumnCount(3);
    ui->flx1->setHorizontalHeaderLabels(
        { s.primaryLanguage, learningCaption(), QStringLiteral("Note") });
    // The word and its translation are as wide as the longest of them (a long phrase is read
    // whole, the grid scrolls), the note takes the rest.
    ui->flx1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui->flx1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui->flx1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

// Used only for accented learning languages. A load problem is shown, but whatever characters came
// back still fill the buttons.
void frmFind::loadSpecialCharacters()
{
    if (!m_session.accentedLearning)
        return;
    const ExtraCharacters::List list = ExtraCharacters::load(m_session);
    if (!list.problem.isEmpty())
        m_dialogs.messageBox(QStringLiteral("Glossarion"), list.problem, MessageIcon::None);
    ExtraCharacters::fillButtons(specialButtons(*ui), list.characters);
}

// Focus goes to the find box on every show, but the keyboard warning runs only on the first one
// (m_opened).
void frmFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->txtFind->setFocus();
    if (m_opened)
        return;
    m_opened = true;
    keyboardWarning();
}

void frmFind::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The find box gets the focus whenever the window becomes active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ui->txtFind->setFocus();
}

// The warning appears only for non-Latin pairs, and only while the pair's KeyboardFind setting is
// not "true" in any letter case; a missing setting counts as not true.
void frmFind::keyboardWarning()
{
    Session &s = m_session;
    if (!s.nonLatinScript)
        return;
    if (s.setting(s.pairSection, QStringLiteral("KeyboardFind"))
            .compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0)
        return;
    s.warningKind = QStringLiteral("keyboardfind");
    frmWarning warning(s, this);
    warning.exec();
}

// ---- searching

void frmFind::chooseSide(WordFinder::Side side)
{
    // Old results are dropped because they were laid out for the other side's column. Only the
    // searched language's column stays visible, the picture column and every column after it are
    // always hidden, and the special characters appear only when searching in an accented learning
    // language.
    m_side = side;
    clearResults();
    ui->fraSpecial->setVisible(side == WordFinder::Side::Secondary && m_session.accentedLearning);
    const bool primary = side == WordFinder::Side::Primary;
    ui->flxWords->setColumnHidden(FindResultsModel::PrimaryColumn, !primary);
    ui->flxWords->setColumnHidden(FindResultsModel::SecondaryColumn, primary);
    for (int c = FindResultsModel::PictureColumn; c < FindResultsModel::ColumnCount; ++c)
        ui->flxWords->setColumnHidden(c, true);
    ui->flxWords->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // For Arabic learning the grid runs right to left only while the learning side is searched.
    if (m_session.arabicLearning)
        ui->flxWords->setLayoutDirection(primary ? Qt::LeftToRight : Qt::RightToLeft);
    ui->txtFind->setFocus();
}

void frmFind::clearResults()
{
    m_results->clear();
    m_matchCount = 0;
    m_selected = -1;
    m_audioPath.clear();
    ui->lblTranslation->clear();
    ui->lblCatName->clear();
    ui->fraImage->hide();
    ui->lblTotalWords2->setText(QStringLiteral("0 "));
    ui->cmdCopyNotepad->setEnabled(false);
    ui->cmdClipboard->setEnabled(false);
}

// View All empties the box and searches with empty text. An empty box for a plain Find is refused
// with a message, and messageOkOnly is set before it is shown.
void frmFind::search(bool viewAll)
{
    if (viewAll)
        ui->txtFind->clear();
    const QString text = ui->txtFind->text();
    if (text.isEmpty() && !viewAll) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(
            m_session,
            m_session.textOr(370, QStringLiteral("Enter a word or string to search for")));
        ui->txtFind->setFocus();
        return;
    }
    clearResults();

    WordFinder::Query query;
    query.side = m_side;
    // The query text is lowered before it reaches WordFinder.
    query.text = text.toLower();
    query.wholeWord = ui->chkWholeWord->isChecked();
    query.viewAll = viewAll;
    query.includeRemoved = ui->chkIncludeRemoved->isChecked();
    // The wait cursor covers only the search and is restored before any problem box appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    WordFinder::Outcome outcome = WordFinder::search(m_session, query);
    QGuiApplication::restoreOverrideCursor();
    // Each problem is reported, and the results that were found are still shown.
    for (const QString &problem : outcome.problems)
        m_dialogs.messageBox(QStringLiteral("Glossarion"), problem, MessageIcon::Warning);

    // With no matches the model shows the no-match text in the searched column. The copy buttons
    // stay disabled as clearResults left them, and m_matchCount stays 0.
    m_matchCount = int(outcome.results.size());
    const int column = m_side == WordFinder::Side::Primary ? FindResultsModel::PrimaryColumn
                                                           : FindResultsModel::SecondaryColumn;
    if (m_matchCount > 0) {
        m_results->setResults(std::move(outcome.results));
        ui->cmdCopyNotepad->setEnabled(true);
        ui->cmdClipboard->setEnabled(true);
    } else {
        m_results->setNoMatch(column, m_session.text(369));
    }
    // The label reads Total Words after View All and Matches Found after a plain search.
    ui->lblTotalWords->setText(viewAll ? m_session.textOr(292, QStringLiteral("Total Words")) + " "
                                       : m_session.textOr(166, QStringLiteral("Matches Found"))
                                       + QStringLiteral(" "));
    ui->lblTotalWords2->setText(QString::number(m_matchCount) + QStringLiteral(" "));
    // The text is selected so the next typing replaces it.
    ui->txtFind->selectAll();
    ui->txtFind->setFocus();
}

void frmFind::selectResult(int row)
{
    // Sets the view's current cell, which can itself fire currentRowChanged, and then calls
    // resultClicked directly as a click would.
    const QModelIndex index = m_results->index(row, m_side == WordFinder::Side::Primary ? 0 : 1);
    ui->flxWords->setCurrentIndex(index);
    resultClicked(index);
}

void frmFind::resultClicked(const QModelIndex &index)
{
    // An invalid index, or a row the model has no result for, leaves the shown translation, audio
    // and selection as they were.
    const WordFinder::Result *result = index.isValid() ? m_results->result(index.row()) : nullptr;
    if (!result)
        return;
    m_selected = index.row();
    ui->lblTranslation->setText(result->translation(m_side) + QStringLiteral(" "));
    // The recording found by translationAudio is used only when available; otherwise
    // WordVoice::sound gets an empty path with the translation's language, which is the learning
    // language when the primary side was searched.
    const WordMedia::Audio audio = WordFinder::translationAudio(m_session, *result, m_side);
    // Without its recording the translation is spoken by the synthetic voice; a removed word
    // has no sound at all.
    const QString language = m_side == WordFinder::Side::Primary ? m_session.learningLanguage
                                                                 : m_session.primaryLanguage;
    m_audioPath = result->removed()
        ? QString()
        : WordVoice::sound(m_session, audio.available ? audio.path : QString(), language,
                           result->translation(m_side));
    if (result->removed()) {
        ui->fraImage->hide();
        ui->lblCatName->setText(QStringLiteral(" = ") + WordFinder::RemovedSource);
        return;
    }
    // indexOfTag is treated as 1-based against the 0-based name list. Tag index 3 shows
    // m_categoryNames[2]; an index of 0 asks for -1, and value() then gives an empty name.
    const int category = CategoryNames::indexOfTag(result->tag);
    ui->lblCatName->setText(QStringLiteral(" = ") + m_categoryNames.value(category - 1));
    if (result->pictureName.isEmpty())
        ui->fraImage->hide();
    else
        PictureDisplay::show(this, m_session, result->pictureName, result->archiveName);
}

void frmFind::play()
{
    // The translation label is empty only when no result is chosen: clearResults empties it, and
    // resultClicked always appends a space.
    if (ui->lblTranslation->text().isEmpty()) {
        m_dialogs.warning(QStringLiteral("Play Word"),
                          QStringLiteral("Please select a word from the grid above"));
        return;
    }
    AudioPlayer &audio = AudioPlayer::shared();
    const QString path = AudioPlayer::toShortPath(m_audioPath);
    if (!WordVoice::isPlayable(path)) {
        m_dialogs.warning(QStringLiteral("Play Word"),
                          QStringLiteral("No audio found for this word"));
        return;
    }
    // Any sound still playing is stopped first, so two never overlap.
    audio.stopAll();
    if (audio.playPolled(path) != AudioPlayer::Played::Started)
        m_dialogs.error(QStringLiteral("Play Word"),
                        QStringLiteral("Audio file is corrupt. Unable to play\nError 30"));
}

void frmFind::copyToClipboard()
{
    // The chosen pair, not what was typed to find it (a part of the word, or nothing after
    // View All).
    const WordFinder::Result *result = m_results->result(m_selected);
    if (!result)
        return;
    QGuiApplication::clipboard()->setText(result->searched(m_side) + QStringLiteral(" = ")
                                          + result->translation(m_side));
}

void frmFind::copyToNotepad()
{
    const WordFinder::Result *result = m_results->result(m_selected);
    if (!result)
        return;
    m_notepad.add(result->primary, result->secondary);
    showNotepad();
    // Scrolls to the last notepad row after the grid has been redrawn.
    ui->flx1->scrollToItem(ui->flx1->item(m_notepad.count() - 1, 0));
}

// ---- the notepad

void frmFind::loadNotepad()
{
    const QString problem = m_notepad.load();
    if (!problem.isEmpty())
        m_dialogs.warning(QStringLiteral("Notepad"),
                          QStringLiteral("The notepad could not be read:\n") + problem);
    showNotepad();
}

void frmFind::showNotepad()
{
    // While this flag is set, the cellChanged and itemSelectionChanged signals raised by setItem
    // are ignored by noteEdited and notepadClicked.
    m_showingNotepad = true;
    const int count = m_notepad.count();
    ui->flx1->clearContents();
    ui->flx1->setRowCount(std::max(NotepadMinimumRows, count));
    for (int r = 0; r < ui->flx1->rowCount(); ++r) {
        // Padding rows get three empty strings, so cells[c] is valid for c = 0..2; real rows rely
        // on Notepad giving at least three cells.
        const QStringList cells = r < count ? m_notepad.cells()[r] : QStringList(3);
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (r < count)
                flags |= Qt::ItemIsSelectable;
            if (r < count && c == 2)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            ui->flx1->setItem(r, c, item);
        }
    }
    // CurrentChanged opens a note's editor as soon as the current cell moves onto it.
    ui->flx1->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                              | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
    ui->lblNotepadWords->setText(QString::number(count));
    m_showingNotepad = false;
    enableNotepadButtons();
}

void frmFind::enableNotepadButtons()
{
    const bool any = m_notepad.count() > 0;
    ui->cmdClearAll->setEnabled(any);
    ui->cmdPrint->setEnabled(any);
    ui->cmdExport->setEnabled(any);
    ui->cmdClipboardFlex->setEnabled(any);
    // Remove also needs a real notepad row to be selected.
    ui->cmdRemoveWord->setEnabled(any && selectedNotepadRow() >= 0);
}

int frmFind::selectedNotepadRow() const
{
    const QList<QTableWidgetItem *> items = ui->flx1->selectedItems();
    if (items.isEmpty())
        return -1;
    // Padding rows are not selectable, but a row at or past the word count still gives -1.
    const int row = items.front()->row();
    return row < m_notepad.count() ? row : -1;
}

void frmFind::selectNotepadRow(int row)
{
    ui->flx1->setCurrentCell(row, 0);
    ui->flx1->selectRow(row);
}

void frmFind::notepadClicked()
{
    if (!m_showingNotepad)
        enableNotepadButtons();
}

// The edited text goes to Notepad, and what Notepad then holds is written back under the guard, so
// the grid shows the stored note without setText calling this method again.
void frmFind::noteEdited(int row, int column)
{
    if (m_showingNotepad || column != 2 || row >= m_notepad.count())
        return;
    m_notepad.setNote(row, ui->flx1->item(row, column)->text());
    m_showingNotepad = true;
    ui->flx1->item(row, column)->setText(m_notepad.rows()[row].notepad);
    m_showingNotepad = false;
}

void frmFind::removeNotepadWord()
{
    const int row = selectedNotepadRow();
    if (row < 0 || !m_notepad.remove(row))
        return;
    showNotepad();
    // The same position is selected again, or the new last row: removing index 4 of 5 words leaves
    // 4, and min(4, 3) selects index 3.
    if (m_notepad.count() > 0)
        selectNotepadRow(std::min(row, m_notepad.count() - 1));
    enableNotepadButtons();
}

void frmFind::clearNotepad()
{
    // Nothing is cleared unless the answer is Yes.
    if (m_dialogs.messageBox(QStringLiteral("Clear all notepad words"),
                             QStringLiteral("Are you sure you want to continue "),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    const bool deleted = m_notepad.clear();
    // The grid is redrawn whether or not the clear succeeded, so it shows what Notepad still
    // holds.
    showNotepad();
    ui->txtFind->setFocus();
    if (!deleted)
        m_dialogs.warning(QStringLiteral("Clear Notepad"),
                          QStringLiteral("Unable to clear notepad. Please close and reopen "
                                         "Glossarion to clear the notepad"));
}

void frmFind::printNotepad()
{
    if (m_notepad.count() == 0)
        return;
    const PrintSettings settings = PrintSettings::read(m_session);
    const QList<QStringList> rows = m_notepad.cells();
    // The report takes the notepad's cells, a title built from the word count, three headings, and
    // the font size and paper from PrintSettings.
    const WordReport report(
        { WordReport::notepadTitle(m_notepad.count()),
          { m_session.primaryLanguage, learningCaption(), QStringLiteral("Note") },
          rows,
          settings.fontPoints(),
          WordReport::paperAt(settings.paperSize) });
    // Only the NoPrinter outcome is reported; any other outcome is left to printPreview.
    if (m_dialogs.printPreview(windowTitle(), report) == PrintOutcome::NoPrinter) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, m_session.text(136));
    }
}

void frmFind::exportNotepad()
{
    if (m_notepad.count() == 0)
        return;
    QString filter;
    // The default extension is xlsx for non-Latin pairs and csv otherwise; `filter` receives the
    // filter chosen in the dialog.
    const QString chosen = m_dialogs.saveFile(
        QStringLiteral("Export Words"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        NotepadExport::filters(m_session.nonLatinScript), filter,
        m_session.nonLatinScript ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    if (chosen.isEmpty())
        return;
    // Non-Latin pairs always write the spreadsheet form; others keep the chosen filter and fall
    // back to CSV only when none came back.
    if (m_session.nonLatinScript || filter.isEmpty())
        filter = m_session.nonLatinScript ? NotepadExport::SpreadsheetFilter
                                          : NotepadExport::CsvFilter;
    // The replace question is asked about the name NotepadExport::fileName derives from the chosen
    // path and filter; any answer but yes ends the export.
    if (!m_dialogs.confirmReplace(chosen, NotepadExport::fileName(chosen, filter)))
        return;
    const NotepadExport::Written written = NotepadExport::write(chosen, filter, m_notepad.cells());
    if (!written.error.isEmpty())
        m_dialogs.warning(QStringLiteral("Export Drill"),
                          QStringLiteral("Export failed. Please check that a file with the same "
                                         "name is not open\n\n")
                              + written.error);
}

void frmFind::copyNotepad()
{
    // The grid's selection is cleared even when the notepad is empty.
    if (m_notepad.count() > 0)
        QGuiApplication::clipboard()->setText(m_notepad.clipboardText());
    ui->flx1->clearSelection();
}

// accept, reject and Escape all end in done, so the notepad is saved however the window closes.
void frmFind::done(int result)
{
    // A note still being typed counts.
    const QModelIndex current = ui->flx1->currentIndex();
    // The open editor's text is pushed into the item, which raises cellChanged, so noteEdited
    // stores it in Notepad before save.
    if (QWidget *editor = current.isValid() ? ui->flx1->indexWidget(current) : nullptr)
        ui->flx1->itemDelegate()->setModelData(editor, ui->flx1->model(), current);
    const QString problem = m_notepad.save();
    if (!problem.isEmpty())
        m_dialogs.warning(QStringLiteral("Saving Notepad"),
                          QStringLiteral("Unable to save current notepad. Please close and "
                                         "reopen Glossarion\n\n")
                              + problem);
    // Sound started from this window does not go on after it closes.
    AudioPlayer::shared().stopAll();
    QDialog::done(result);
}
