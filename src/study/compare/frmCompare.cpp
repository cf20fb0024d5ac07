/*
 * Runs the aural testing window: the learner picks a category, hears each word's reference sound,
 * records their own saying of it, and can later play reference and recording in turn. Construction
 * sets up texts and gap choices, reads every category's count through countAll, then loads the
 * last stored category; chooseCategory reads its table into m_steps and the grid. A recording
 * session goes referenceStep, then referenceTick on Timer1, which waits for the reference to end
 * and starts a Recorder, then confirmWord on OK, which marks the word in the table and moves on. A
 * playback session ticks Timer2 through nextSlot. Both end in endSession, which writes the
 * category count; m_loading keeps combo changes made by code from acting as the learner's.
 */
#include "study/compare/frmCompare.h"
#include "ui_frmCompare.h"

#include "audio/AudioPaths.h"
#include "audio/AudioPlayer.h"
#include "audio/WordVoice.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/frmMikeTest.h"
#include "audio/ui/frmVolume.h"
#include "controls/ProgressBar.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/HelpMenu.h"
#include "core/ui/WindowTexts.h"
#include "core/util/CategoryNames.h"
#include "study/timekeeping/TimeKeeping.h"
#include "study/ui/StudyClock.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidgetItem>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace L = CategoryLayout;

namespace {

// Green backs the instruction while the reference plays, red while recording; red also marks a
// recorded row and white an unrecorded one or a finished session.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);

// Gaps in seconds offered in both gap combos; a combo's index is the gap minus MinGap.
constexpr int MinGap = 1;
constexpr int MaxGap = 5;
constexpr int DefaultGap = 2;

// Grid column order. fillGrid hides the Hidden, File, Wave and Record columns, which carry each
// row's reference path, audio number and record number.
enum Column {
    HiddenColumn,
    NumberColumn,
    SaidColumn,
    OtherColumn,
    ComparedColumn,
    FileColumn,
    WaveColumn,
    RecordColumn,
    ColumnCount
};

QString section(const Session &session)
{
    // The window's settings live under a "Compare" subsection that Session derives for the current
    // language pair.
    return session.pairSubSection(QStringLiteral("Compare"));
}

int storedNumber(const Session &session, const char *key, int fallback, int low, int high)
{
    bool ok = false;
    const int value
        = session.setting(section(session), QString::fromLatin1(key)).trimmed().toInt(&ok);
    // A stored value that is no number or lies outside low … high gives fallback: a GapRecording
    // of "9" gives 2.
    return ok && value >= low && value <= high ? value : fallback;
}

QString properCase(const QString &name)
{
    // "SPANISH" becomes "Spanish"; an empty name is returned as it is.
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1).toLower();
}

} // namespace

frmCompare::frmCompare(Session &session, DialogService &dialogs, QWidget *mainWindow)
    : QMainWindow(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::frmCompare>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
    , m_timer1(new QTimer(this))
    , m_timer2(new QTimer(this))
    , m_clock(new StudyClock(session, this, StudyClock::CompareIdleLimit))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // The window deletes itself when closed, so open() keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer2->setObjectName(QStringLiteral("Timer2"));

    setWindowTitle(m_session.mainTitle + QStringLiteral(" - Aural Testing"));
    ui->cmdRecord->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    ui->cmdPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui->cmdStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ui->imgMixer->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    ui->imgMixer->setCursor(Qt::PointingHandCursor);
    QFont wordFont = ui->lblWord->font();
    wordFont.setPointSize(16);
    wordFont.setBold(true);
    ui->lblWord->setFont(wordFont);
    // A Russian interface gets a smaller instruction font.
    if (m_session.primaryLanguage.compare(QLatin1String("Russian"), Qt::CaseInsensitive) == 0) {
        QFont small = ui->lblInstruction->font();
        small.setPointSize(8);
        ui->lblInstruction->setFont(small);
    }
    ui->fraLoading->hide();
    ui->cmdOk->hide();
    ui->img1_0->hide();
    ui->img1_1->hide();
    ui->cmdStop->setEnabled(false);
    ui->lblInstruction->hide();
    ui->lblWord->setText(QStringLiteral("Click the record button to start"));
    ui->flx1->verticalHeader()->hide();

    applyTexts();
    readSettings();
    // Must run before chooseCategory, which overwrites m_counts[position] and so needs the list
    // countAll filled.
    countCategories();

    m_loading = true;
    ui->cmbCategories->addItems(CategoryNames::boxEntries(m_session, CategoryNames::CompareWindow));
    m_loading = false;
    // The stored index is kept within 0 … ListedCount - 1; chooseCategory is called directly
    // because the combo's signal is connected only below.
    const int last = storedNumber(m_session, "LastCategory", 0, 0, L::ListedCount - 1);
    m_loading = true;
    ui->cmbCategories->setCurrentIndex(last);
    m_loading = false;
    chooseCategory(last);
    showCounts();
    SpecialFontRules::install(this, session);

    // Index changes that code makes while m_loading is set are ignored here.
    connect(ui->cmbCategories, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (!m_loading)
            chooseCategory(position);
    });
    connect(ui->cmbStartWord, &QComboBox::currentIndexChanged, this, &frmCompare::startWordChanged);
    connect(ui->cmdRecord, &QPushButton::clicked, this, &frmCompare::record);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmCompare::confirmWord);
    connect(ui->cmdPlay, &QPushButton::clicked, this, &frmCompare::play);
    connect(ui->cmdStop, &QPushButton::clicked, this, &frmCompare::stop);
    connect(ui->cmdStartAgain, &QPushButton::clicked, this, &frmCompare::deleteAll);
    connect(ui->mnuDeleteAll, &QAction::triggered, this, &frmCompare::deleteAll);
    connect(m_timer1, &QTimer::timeout, this, &frmCompare::referenceTick);
    connect(m_timer2, &QTimer::timeout, this, &frmCompare::playbackTick);
    connect(ui->imgMixer, &QToolButton::clicked, this, &frmCompare::openVolume);
    connect(ui->mnuVolume, &QAction::triggered, this, &frmCompare::openVolume);
    connect(ui->mnuMikeTest, &QAction::triggered, this, &frmCompare::openMicTest);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->mnuClose, &QAction::triggered, this, &QWidget::close);
    HelpMenu::connect(this, m_session, ui->mnuContents, ui->mnuWebsite, ui->mnuAbout);
}

frmCompare::~frmCompare() = default;

frmCompare *frmCompare::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    // The window is shown without a modal loop; it outlives this call and deletes itself on close.
    auto *window = new frmCompare(session, dialogs, mainWindow); // deletes itself on close
    window->show();
    return window;
}

QString frmCompare::text(int id) const
{
    return m_session.text(id);
}

int frmCompare::twips(int value) const
{
    // Converts twips, 1440 to the inch, to pixels: at 96 dpi, 400 twips gives qRound(26.67) = 27.
    return qRound(value * logicalDpiX() / 1440.0);
}

int frmCompare::recordedTotal() const
{
    // The total is the sum of all category counts, so it follows each change to m_counts.
    return std::accumulate(m_counts.begin(), m_counts.end(), 0);
}

int frmCompare::recordedInCategory() const
{
    // Before any category has loaded, m_position is negative and the count shown is 0.
    return m_position >= 0 ? m_counts.value(m_position) : 0;
}

bool frmCompare::isRecording() const
{
    // m_recorder exists only from referenceTick's successful start until confirmWord or endSession
    // resets it.
    return m_recorder && m_recorder->isRecording();
}

// ---- opening

void frmCompare::applyTexts()
{
    const Session &s = m_session;
    // An English interface keeps the designer's texts.
    if (s.englishInterface())
        return;
    WindowTexts::apply(this, s,
                       { { QStringLiteral("cmdClose"), 62 },
                         { QStringLiteral("fraOptions"), 186 },
                         { QStringLiteral("fraRecording"), 496 },
                         { QStringLiteral("lblCategory"), 52 },
                         { QStringLiteral("lblGapPlayback"), 526 },
                         { QStringLiteral("lblGapRecording"), 525 },
                         { QStringLiteral("lblInstruction"), 511 },
                         { QStringLiteral("lblPlay"), 199 },
                         { QStringLiteral("lblRecord"), 359 },
                         { QStringLiteral("lblStartWord"), 527 },
                         { QStringLiteral("lblStop"), 264 },
                         { QStringLiteral("lblTotalWordsLabel"), 292 } });
    const QList<QPair<QObject *, int>> menus {
        { ui->mnuFile, 112 },       { ui->mnuClose, 62 },     { ui->mnuVolume, 313 },
        { ui->mnuRecordings, 529 }, { ui->mnuDeleteAll, 89 }, { ui->mnuHelp, 132 },
        { ui->mnuContents, 72 },    { ui->mnuWebsite, 323 },
    };
    // A menu whose text is empty keeps its designer caption; the others get "&" so their first
    // letter is the access key.
    for (const auto &[menu, id] : menus)
        if (!text(id).isEmpty())
            WindowTexts::setCaption(menu, QLatin1Char('&') + text(id));
    ui->mnuAbout->setText(QLatin1Char('&') + text(7) + QStringLiteral(" Glossarion"));
    if (!text(502).isEmpty())
        setWindowTitle(QStringLiteral("Glossarion - ") + text(502));
}

void frmCompare::readSettings()
{
    // Fills both combos with "1" … "5".
    for (int gap = MinGap; gap <= MaxGap; ++gap) {
        ui->cmbGap_0->addItem(QString::number(gap));
        ui->cmbGap_1->addItem(QString::number(gap));
    }
    // A stored gap of 3 selects index 2.
    ui->cmbGap_0->setCurrentIndex(
        storedNumber(m_session, "GapRecording", DefaultGap, MinGap, MaxGap) - MinGap);
    ui->cmbGap_1->setCurrentIndex(storedNumber(m_session, "GapPlaying", DefaultGap, MinGap, MaxGap)
                                  - MinGap);
}

void frmCompare::countCategories()
{
    // Each table that could not be counted raises its own error box; the window still opens, with
    // 0 for that category.
    const CompareWords::Counts counts = CompareWords::countAll(m_session);
    m_counts = counts.categories;
    for (const QString &problem : counts.problems)
        m_dialogs.error(QStringLiteral("Error"), problem);
}

// ---- the category

void frmCompare::chooseCategory(int position)
{
    // Positions outside the listed categories are ignored.
    if (position < 0 || position >= L::ListedCount)
        return;
    // Puts the combo back on the category still loaded (or the first) without reloading it, since
    // m_loading hides the change.
    auto restore = [this] {
        m_loading = true;
        ui->cmbCategories->setCurrentIndex(m_position >= 0 ? m_position : 0);
        m_loading = false;
    };
    const L::Category &category = L::byIndex(position + 1);
    const CategoryTable table(m_session, category.tag);
    QList<CategoryTable::Word> words;
    try {
        if (!table.exists()) {
            message(QStringLiteral("Error 25\n") + table.path() + QLatin1Char(' ') + text(182)
                    + QStringLiteral(". ") + text(297));
            restore();
            return;
        }
        ui->fraLoading->show();
        // Repaints at once so the loading frame shows before a long read.
        ui->lblLoading->repaint();
        words = table.readWords();
    } catch (const dbf::Error &e) {
        ui->fraLoading->hide();
        m_dialogs.error(QStringLiteral("Error"), e.message());
        restore();
        return;
    }

    // The window's state and the session's category fields change only after the table has been
    // read.
    m_position = position;
    m_tag = category.tag;
    m_session.currentCategory = ui->cmbCategories->itemText(position);
    m_session.windowCategory = m_tag;
    m_session.categoryTablePath = table.path();
    m_steps.setRows(CompareWords::rows(m_session, category, words));
    // The count comes from the words read, whatever the opening count found.
    m_counts[position] = m_steps.recordedCount();
    fillGrid(m_steps.rows());
    ui->fraLoading->hide();

    const int count = m_steps.wordCount();
    ui->lblTotalWords->setText(QString::number(count));
    m_loading = true;
    ui->cmbStartWord->clear();
    // Item n - 1 holds word n, which startWord() relies on.
    for (int n = 1; n <= count; ++n)
        ui->cmbStartWord->addItem(QString::number(n));
    m_loading = false;
    const bool any = count > 0;
    ui->cmdPlay->setEnabled(any);
    ui->cmdRecord->setEnabled(any);
    ui->fraOptions->setEnabled(any);
    // When every word is recorded, the instruction replaces the word label.
    if (any && m_steps.recordedCount() == count) {
        showInstruction(
            m_session.englishInterface() ? QStringLiteral("All words recorded") : text(67), White);
        ui->lblWord->hide();
    } else {
        ui->lblInstruction->hide();
        ui->lblWord->show();
    }
    showCounts();
}

void frmCompare::fillGrid(const QList<CompareWords::Row> &rows)
{
    QTableWidget *grid = ui->flx1;
    // Blocks the grid's signals while it is cleared and rebuilt.
    const QSignalBlocker blocker(grid);
    grid->clear();
    grid->setColumnCount(ColumnCount);
    const QString said
        = m_session.primaryFirst ? m_session.learningLanguage : m_session.primaryLanguage;
    const QString other
        = m_session.primaryFirst ? m_session.primaryLanguage : m_session.learningLanguage;
    grid->setHorizontalHeaderLabels({ QString(), QStringLiteral("No"), properCase(said),
                                      properCase(other), m_session.textOr(361, "Recorded"),
                                      QStringLiteral("File"), QStringLiteral("wave"),
                                      QStringLiteral("Record No.") });
    // A category without words keeps one empty row.
    grid->setRowCount(std::max<qsizetype>(rows.size(), 1));
    ProgressBar *progress = ui->ProgressBar1;
    // At least 1, so an empty category still has a progress range.
    progress->setMaxValue(float(std::max<qsizetype>(rows.size(), 1)));
    progress->setCurrentValue(0);
    // Only then is the said column the Arabic learning language, which is right-aligned.
    const bool rightAligned = m_session.arabicLearning && m_session.primaryFirst;
    for (int i = 0; i < rows.size(); ++i) {
        const CompareWords::Row &row = rows.at(i);
        const QStringList cells { QString(),
                                  QString::number(i + 1),
                                  row.said,
                                  row.other,
                                  QString(),
                                  row.reference,
                                  QString::number(row.audioNo),
                                  QString::number(row.recordNumber) };
        for (int column = 0; column < ColumnCount; ++column)
            grid->setItem(i, column, new QTableWidgetItem(cells.at(column)));
        if (rightAligned)
            grid->item(i, SaidColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Needs the Compared column's item, which the loop above has just created.
        setMarked(i, row.compared);
        // Progress is redrawn every 250 rows (rows 0, 250, 500 …) so that long tables do not
        // repaint on every row.
        if (i % 250 == 0) {
            progress->setCurrentValue(float(i + 1));
            progress->repaint();
        }
    }
    progress->setCurrentValue(progress->maxValue());
    for (const int hidden : { HiddenColumn, FileColumn, WaveColumn, RecordColumn })
        grid->setColumnHidden(hidden, true);
    const int wide = rows.size() > 25 ? 1950 : 2100;
    grid->setColumnWidth(NumberColumn, twips(400));
    grid->setColumnWidth(SaidColumn, twips(wide));
    grid->setColumnWidth(OtherColumn, twips(wide));
    grid->setColumnWidth(ComparedColumn, twips(1000));
}

void frmCompare::setMarked(int row, bool marked)
{
    // A row outside the grid has no item and is skipped.
    QTableWidgetItem *item = ui->flx1->item(row, ComparedColumn);
    if (!item)
        return;
    item->setText(marked ? L::Yes : L::No);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(marked ? Red : White);
}

void frmCompare::showCounts()
{
    ui->lblRecordedCategory->setText(QString::number(recordedInCategory()));
    ui->lblRecordedTotal->setText(QString::number(recordedTotal()));
}

void frmCompare::startWordChanged(int index)
{
    // Index changes that code makes while filling or resetting the combo are ignored.
    if (m_loading || index < 0)
        return;
    ui->cmdRecord->setEnabled(true);
    // Scrolls the chosen start word to the top of the grid.
    if (QTableWidgetItem *item = ui->flx1->item(index, NumberColumn))
        ui->flx1->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int frmCompare::startWord() const
{
    // Index 0 is word 1; an empty combo gives 0, which CompareSteps turns into word 1.
    return ui->cmbStartWord->currentIndex() + 1;
}

// ---- a recording session

bool frmCompare::soundDevice()
{
    if (AudioPlayer::shared().hasSoundDevice())
        return true;
    message(text(177));
    return false;
}

void frmCompare::record()
{
    // Refused when there are no words, a session is already running, or no output device exists.
    if (m_steps.wordCount() == 0 || m_steps.mode() != CompareSteps::Mode::Idle || !soundDevice())
        return;
    m_steps.startRecording(startWord());
    AudioPlayer::shared().stopAll();
    setSessionControls(true);
    // The gap text is in seconds: "3" gives a 3000 ms poll interval for Timer1.
    m_timer1->setInterval(ui->cmbGap_0->currentText().toInt() * 1000);
    showInstruction(text(511), Green);
    referenceStep();
}

void frmCompare::referenceStep()
{
    ui->cmdOk->hide();
    ui->lblWord->setText(m_steps.current().said);
    ui->lblWord->show();
    ui->img1_0->hide();
    ui->img1_1->hide();
    AudioPlayer &audio = AudioPlayer::shared();
    audio.stopAll();
    const QString reference = m_steps.current().reference;
    // A reference that cannot be played is only reported; the timer still runs, so the word can be
    // recorded anyway.
    if (!WordVoice::isPlayable(reference))
        showInstruction(QStringLiteral("Audio File Not Found"), Green);
    else
        audio.playPolled(reference);
    const int row = m_steps.currentWord() - 1;
    if (QTableWidgetItem *item = ui->flx1->item(row, NumberColumn)) {
        ui->flx1->setCurrentItem(item);
        ui->flx1->scrollToItem(item);
    }
    // Timer1 first fires one gap after the reference starts.
    m_timer1->start();
}

void frmCompare::referenceTick()
{
    // A tick that arrives after the session ended stops the timer.
    if (m_steps.mode() != CompareSteps::Mode::Recording) {
        m_timer1->stop();
        return;
    }
    // Keeps polling until the reference has finished, so recording never starts over it.
    if (!AudioPlayer::shared().isFinished())
        return;
    m_timer1->stop();
    showInstruction(text(509), Red);
    // A new recorder for each word, writing to the row's own recording path.
    m_recorder = std::make_unique<Recorder>(m_session, m_dialogs);
    if (!m_recorder->start(m_steps.current().own)) {
        // The recorder has told the learner why.
        m_recorder.reset();
        finish();
        return;
    }
    ui->cmdOk->show();
    // OK becomes the default button, so Enter confirms the recording.
    ui->cmdOk->setDefault(true);
    ui->cmdOk->setFocus();
    ui->img1_0->show();
    ui->img1_1->show();
}

void frmCompare::confirmWord()
{
    // OK counts only while a recording is running in a recording session.
    if (m_steps.mode() != CompareSteps::Mode::Recording || !isRecording())
        return;
    const bool saved = m_recorder->stop();
    m_recorder.reset();
    if (!saved) {
        // Told by the recorder; the word keeps what it had.
        finish();
        return;
    }
    // Copied before recorded() moves the current word on.
    const CompareWords::Row word = m_steps.current();
    try {
        // When the table cannot be marked, the step does not move on and the session ends.
        CategoryTable(m_session, m_tag).setCompared(word.recordNumber);
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Error"), e.message());
        finish();
        return;
    }
    const int row = m_steps.currentWord() - 1;
    // The count grows only for a word that was not marked before.
    if (m_steps.recorded()) {
        ++m_counts[m_position];
        showCounts();
    }
    setMarked(row, true);
    if (QTableWidgetItem *item = ui->flx1->item(row, NumberColumn))
        ui->flx1->scrollToItem(item);
    // The last word was confirmed, so the session ends with the finish message.
    if (m_steps.pastEnd()) {
        finish();
        return;
    }
    showInstruction(text(511), Green);
    referenceStep();
}

// ---- a playback session

void frmCompare::play()
{
    if (m_steps.wordCount() == 0 || m_steps.mode() != CompareSteps::Mode::Idle || !soundDevice())
        return;
    AudioPlayer::shared().stopAll();
    // The study clock runs only during playback sessions.
    m_clock->start();
    m_steps.startPlayback(startWord());
    setSessionControls(true);
    m_timer2->setInterval(ui->cmbGap_1->currentText().toInt() * 1000);
    ui->lblWord->setText(m_steps.current().said);
    ui->lblWord->show();
    showInstruction(text(511), Green);
    m_timer2->start();
}

void frmCompare::playbackTick()
{
    AudioPlayer &audio = AudioPlayer::shared();
    // Each tick stops the previous sound, so a clip longer than the gap is cut off.
    audio.stopAll();
    const CompareSteps::Slot slot = m_steps.nextSlot();
    if (slot.ended) {
        finish();
        return;
    }
    // A reference slot starts a new word: its text is shown and its row selected; the own slot
    // that follows keeps them.
    if (!slot.own) {
        ui->lblWord->setText(m_steps.rows().at(slot.row - 1).said);
        if (QTableWidgetItem *item = ui->flx1->item(slot.row - 1, NumberColumn)) {
            ui->flx1->setCurrentItem(item);
            ui->flx1->scrollToItem(item);
        }
    }
    // A missing file leaves its slot silent.
    if (WordVoice::isPlayable(slot.path))
        audio.playPolled(slot.path);
}

// ---- the end of a session

void frmCompare::setSessionControls(bool running)
{
    ui->cmdStop->setEnabled(running);
    // Play and Record come back after a session only when the category has words.
    ui->cmdPlay->setEnabled(!running && m_steps.wordCount() > 0);
    ui->cmdRecord->setEnabled(!running && m_steps.wordCount() > 0);
    ui->cmdStartAgain->setEnabled(!running);
    ui->mnuDeleteAll->setEnabled(!running);
    ui->cmbCategories->setEnabled(!running);
    ui->cmbStartWord->setEnabled(!running);
    // Close is hidden while a session runs; the session's own Stop ends it.
    ui->cmdClose->setVisible(!running);
    ui->cmdClose->setEnabled(true);
}

void frmCompare::endSession()
{
    AudioPlayer::shared().stopAll();
    // A recording not confirmed by OK is given up: the word keeps the recording it had.
    m_recorder.reset();
    m_clock->stop();
    m_timer1->stop();
    m_timer2->stop();
    m_steps.stop();
    setSessionControls(false);
    ui->cmdOk->hide();
    ui->img1_0->hide();
    ui->img1_1->hide();
    ui->lblWord->hide();
    // Every session end writes the category's count, whether stopped or finished.
    writeCount();
    // The start word goes back to 1 without the scrolling startWordChanged would do.
    m_loading = true;
    if (ui->cmbStartWord->count() > 0)
        ui->cmbStartWord->setCurrentIndex(0);
    m_loading = false;
}

void frmCompare::stop()
{
    // Stop does nothing when no session is running.
    if (m_steps.mode() == CompareSteps::Mode::Idle)
        return;
    endSession();
    ui->lblInstruction->hide();
}

void frmCompare::finish()
{
    endSession();
    // Only an English interface shows the literal "All Words Recorded"; otherwise text 67 is
    // shown, on white.
    const bool all = m_steps.wordCount() > 0 && m_steps.recordedCount() == m_steps.wordCount();
    showInstruction(all && m_session.englishInterface() ? QStringLiteral("All Words Recorded")
                                                        : text(67),
                    White);
}

void frmCompare::writeCount()
{
    // Nothing is written before a category has loaded.
    if (m_position < 0)
        return;
    try {
        // A failed write is shown to the learner; it is not passed on.
        CompareWords::writeCount(m_session, m_position, recordedInCategory());
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Error"), e.message());
    }
}

// ---- deleting the recordings of the category

void frmCompare::deleteAll()
{
    if (m_steps.mode() != CompareSteps::Mode::Idle || m_position < 0)
        return;
    // With nothing recorded, a message is shown and no question is asked.
    if (recordedInCategory() == 0) {
        message(text(279));
        return;
    }
    AudioPlayer::shared().stopAll();
    // A question, not an OK-only message: messageWindow returns the learner's answer.
    m_session.messageOkOnly = false;
    const QString question = m_session.englishInterface()
        ? QStringLiteral("Are you sure you want to delete all recordings in this category")
        : text(456);
    if (!m_dialogs.messageWindow(m_session, question))
        return;
    try {
        // The table is cleared first; if that fails, the marks, counts and files stay as they
        // were.
        CategoryTable(m_session, m_tag).clearCompared();
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Error"), e.message());
        return;
    }
    m_steps.clearMarks();
    for (int row = 0; row < m_steps.wordCount(); ++row)
        setMarked(row, false);
    m_counts[m_position] = 0;
    showCounts();
    m_loading = true;
    if (ui->cmbStartWord->count() > 0)
        ui->cmbStartWord->setCurrentIndex(0);
    m_loading = false;
    ui->lblInstruction->hide();
    ui->lblWord->show();
    writeCount();
    // The path of any recording of the category gives its folder; every file in it, hidden ones
    // too, is removed.
    QDir folder(QFileInfo(AudioPaths::compareRecording(m_session, m_tag, 0)).path());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
}

// ---- helpers

void frmCompare::showInstruction(const QString &text, const QColor &colour)
{
    ui->lblInstruction->setText(text);
    QPalette palette = ui->lblInstruction->palette();
    palette.setColor(QPalette::Window, colour);
    // Black text on whichever instruction colour is set.
    palette.setColor(QPalette::WindowText, Qt::black);
    ui->lblInstruction->setPalette(palette);
    // Without auto-fill the label would not paint its Window colour.
    ui->lblInstruction->setAutoFillBackground(true);
    ui->lblInstruction->show();
}

void frmCompare::openVolume()
{
    frmVolume volume(m_session, m_dialogs, this);
    volume.exec();
}

void frmCompare::openMicTest()
{
    // The microphone test is offered only when an output device exists.
    if (!soundDevice())
        return;
    frmMikeTest test(m_session, m_dialogs, this);
    test.exec();
}

void frmCompare::message(const QString &text)
{
    // An OK-only message; the answer is then reset so it cannot be read as a yes.
    m_session.messageOkOnly = true;
    m_dialogs.messageWindow(m_session, text);
    m_session.dialogAnswer = false;
}

// ---- closing

void frmCompare::closeEvent(QCloseEvent *event)
{
    // m_closed makes the saving below run once, even if close events come again.
    if (!m_closed) {
        m_closed = true;
        // A running session is stopped first, so its count is written before closing.
        if (m_steps.mode() != CompareSteps::Mode::Idle)
            stop();
        const QString sec = section(m_session);
        // The category is saved as its combo position, 0 when none loaded.
        m_session.saveSetting(sec, QStringLiteral("LastCategory"),
                              QString::number(m_position >= 0 ? m_position : 0));
        m_session.saveSetting(sec, QStringLiteral("GapRecording"), ui->cmbGap_0->currentText());
        m_session.saveSetting(sec, QStringLiteral("GapPlaying"), ui->cmbGap_1->currentText());
        m_clock->stop();
        AudioPlayer::shared().stopAll();
        if (m_session.timeKeepingOn)
            TimeKeeping(m_session, m_dialogs).addStudyTime(0);
        // The main window is shown again when the window closes.
        if (m_mainWindow)
            m_mainWindow->show();
    }
    QMainWindow::closeEvent(event);
}
