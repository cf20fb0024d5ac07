/*
 * Runs a practice session over the words of one category: the chosen category's table is read, a
 * play list is built from it with PracticePlayList, and PracticePlayer steps through that list
 * while the audio plays. Choosing a category runs chooseCategory, then buildLists, which fills
 * both grids, then fillStartWords. Play starts the player and Timer1, each tick plays one step and
 * waits `gap` seconds, and endSession puts the controls back. The hold timer replays the current
 * recording while Timer1 is stopped. m_loading silences the combo handlers while the code itself
 * changes them, and closing saves the settings once and shows the main window again.
 */
#include "study/practice/frmPractice.h"
#include "ui_frmPractice.h"

#include "audio/AudioPlayer.h"
#include "audio/SpeechSynthesizer.h"
#include "audio/ui/frmVolume.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/HelpMenu.h"
#include "core/ui/PictureDisplay.h"
#include "core/ui/WindowTexts.h"
#include "study/timekeeping/TimeKeeping.h"
#include "study/ui/StudyClock.h"
#include "words/CatsTable.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidgetItem>
#include <QTimer>

namespace L = CategoryLayout;

namespace {

const QString NewLine = QStringLiteral("\n");
const QString ViewTag = QStringLiteral("view");
const QString CloseTag = QStringLiteral("close");
// Dynamic property on cmdViewWords holding ViewTag or CloseTag; viewWords reads it to decide
// whether to open or close the word list.
const char TagProperty[] = "tag";

// Timer1's interval in milliseconds when a session starts, resumes or ends, so the first step
// comes half a second after Play; tick then switches it to the gap.
constexpr int StartInterval = 500;
// While a hold is on, holdTick restarts the current recording every two seconds.
constexpr int HoldInterval = 2000;

// Back colours of the hold frame: green while playing on, red while a recording is held.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

// Columns of the word list.
enum WordColumn {
    // The order matches the cells passed to setRow in fillWordList, the header labels in setTitles
    // and the widths array indexed by these values.
    NumberColumn,
    PrimaryColumn,
    SecondaryColumn,
    AlternativeColumn,
    ExampleColumn,
    PrimaryRecordedColumn,
    SecondaryRecordedColumn,
    ImageColumn,
    ImageSetColumn,
    WordColumnCount
};

// Columns of the hidden play list.
enum EntryColumn {
    // The order matches the cells fillPlayList writes into the hidden flx1 grid.
    PathColumn,
    EntryPrimaryColumn,
    EntrySecondaryColumn,
    PictureColumn,
    ArchiveColumn,
    CountdownColumn,
    EntryColumnCount
};

// Writes one new item per cell, starting at column 0; the caller sets the column and row counts
// first, and the grid takes ownership of each item.
void setRow(QTableWidget *grid, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

} // namespace

frmPractice::frmPractice(Session &session, DialogService &dialogs, QWidget *mainWindow)
    : QMainWindow(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::frmPractice>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
    , m_timer1(new QTimer(this))
    , m_holdTimer(new QTimer(this))
    , m_clock(new StudyClock(session, this, StudyClock::NoIdleTest))
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // The window frees itself after closing, so the pointer open() returns must not be used once
    // it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(StartInterval);
    m_holdTimer->setObjectName(QStringLiteral("tmrHold"));
    m_holdTimer->setInterval(HoldInterval);

    ui->cmdPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui->cmdPause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    ui->cmdStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ui->cmdReverse->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui->cmdViewWords->setProperty(TagProperty, ViewTag);
    ui->flx1->hide();
    ui->flx2->hide();
    ui->flx2->verticalHeader()->hide();
    // Twips are converted for the current DPI: at 96 dpi this is about 739 by 240 pixels.
    ui->flx2->setMinimumSize(twips(11090), twips(3600));
    ui->lblCountDown->setFont([&] {
        QFont font = ui->lblCountDown->font();
        font.setPointSize(20);
        font.setBold(true);
        return font;
    }());

    // Play waits for a category with words.
    ui->cmdPlay->setEnabled(false);
    // Captions are set before opening() fills and checks the controls; the session label below
    // then uses the loaded texts.
    applyTexts();
    opening();
    const QString practice = text(224);
    // With a sound device the label gets a leading blank line; without one a second text is
    // appended beneath it instead.
    ui->lblPractice->setText(AudioPlayer::shared().hasSoundDevice()
                                 ? NewLine + practice
                                 : practice + NewLine + text(177));
    setWindowTitle(QStringLiteral("Glossarion - ") + practice);
    setHoldShown(false);
    SpecialFontRules::install(this, session);

    // Changes made by opening() or by chooseCategory restoring the previous entry arrive here with
    // m_loading set and do not reload the lists.
    connect(ui->cmbCategories, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (!m_loading)
            chooseCategory(position);
    });
    connect(ui->chkIncludeBanked, &QCheckBox::clicked, this, &frmPractice::includeBankedClicked);
    connect(ui->chkAllWords, &QCheckBox::clicked, this, &frmPractice::allWordsClicked);
    connect(ui->cmbStartWord, &QComboBox::currentIndexChanged, this,
            &frmPractice::startWordChanged);
    connect(ui->cmbRepeatWord, &QComboBox::currentIndexChanged, this, &frmPractice::repeatsChanged);
    // The combo holds MinGap..MaxGap in order, so index 0 is MinGap seconds; the value is used
    // from the next tick on.
    connect(ui->cmbGap, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && index >= 0)
            m_settings.gap = PracticeSettings::MinGap + index;
    });
    connect(ui->optFirstWord_0, &QRadioButton::clicked, this, &frmPractice::firstWordClicked);
    connect(ui->optFirstWord_1, &QRadioButton::clicked, this, &frmPractice::firstWordClicked);
    connect(ui->chkPlayPrimary, &QCheckBox::clicked, this,
            [this](bool checked) { m_settings.playPrimary = checked; });

    connect(ui->cmdPlay, &QPushButton::clicked, this, &frmPractice::play);
    connect(m_timer1, &QTimer::timeout, this, &frmPractice::tick);
    connect(ui->cmdPause, &QPushButton::clicked, this, &frmPractice::pause);
    connect(ui->cmdStop, &QPushButton::clicked, this, &frmPractice::stop);
    connect(ui->cmdReverse, &QPushButton::clicked, this, &frmPractice::toggleHold);
    connect(m_holdTimer, &QTimer::timeout, this, &frmPractice::holdTick);
    connect(ui->cmdViewWords, &QPushButton::clicked, this, &frmPractice::viewWords);
    // currentCellChanged passes the new row first; showRowPicture ignores it unless the word list
    // is being viewed.
    connect(ui->flx2, &QTableWidget::currentCellChanged, this,
            [this](int row) { showRowPicture(row); });
    connect(ui->flx2, &QTableWidget::cellClicked, this, [this](int row) { showRowPicture(row); });

    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->mnuClose, &QAction::triggered, this, &QWidget::close);
    // The volume dialog lives on the stack and runs modally, so it is gone as soon as exec()
    // returns.
    connect(ui->mnuVolume, &QAction::triggered, this, [this] {
        frmVolume volume(m_session, m_dialogs, this);
        volume.exec();
    });
    HelpMenu::connect(this, m_session, ui->mnuContents, ui->mnuWebsite, ui->mnuAbout);
}

frmPractice *frmPractice::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    auto *window = new frmPractice(session, dialogs, mainWindow); // deletes itself on close
    window->show();
    return window;
}

frmPractice::~frmPractice() = default;

QString frmPractice::text(int id) const
{
    return m_session.text(id);
}

// 1440 twips make an inch: at 96 dpi, 600 twips give 600 * 96 / 1440 = 40 pixels, rounded.
int frmPractice::twips(int value) const
{
    return qRound(value * logicalDpiX() / 1440.0);
}

// ---- opening

void frmPractice::applyTexts()
{
    const Session &s = m_session;
    // Only a non-English interface takes its captions from the session's texts by id; the English
    // one keeps the designer's captions apart from chkPlayPrimary.
    if (!s.englishInterface()) {
        WindowTexts::apply(this, s,
                           { { QStringLiteral("chkIncludeBanked"), 508 },
                             { QStringLiteral("lblPause"), 195 },
                             { QStringLiteral("lblPlay"), 199 },
                             { QStringLiteral("lblStop"), 264 },
                             { QStringLiteral("cmdClose"), 62 },
                             { QStringLiteral("chkAllWords"), 522 },
                             { QStringLiteral("Label4"), 376 },
                             { QStringLiteral("chkLoop"), 75 },
                             { QStringLiteral("fraFIrstWord"), 124 },
                             { QStringLiteral("Label1"), 377 },
                             { QStringLiteral("labelwords"), 293 },
                             { QStringLiteral("fraSession"), 378 },
                             { QStringLiteral("lblStartingWord"), 263 },
                             { QStringLiteral("Label_0"), 331 },
                             { QStringLiteral("lblRepeatWords"), 236 },
                             { QStringLiteral("cmdViewWords"), 311 },
                             { QStringLiteral("lblRepeat"), 236 } });
        // Menu captions carry their access key.
        auto menuText = [](const QString &caption) {
            // Adds a leading '&' only when the caption has none, so "File" becomes "&File" and
            // "&File" stays as it is.
            return caption.contains(QLatin1Char('&')) ? caption : QLatin1Char('&') + caption;
        };
        const QList<QPair<QObject *, int>> menus {
            { ui->mnuFile, 112 }, { ui->mnuClose, 62 },    { ui->mnuVolume, 313 },
            { ui->mnuHelp, 132 }, { ui->mnuContents, 72 }, { ui->mnuWebsite, 323 },
        };
        for (const auto &[menu, id] : menus)
            WindowTexts::setCaption(menu, menuText(text(id)));
        ui->mnuAbout->setText(QLatin1Char('&') + text(7) + QStringLiteral(" Glossarion"));
        ui->chkPlayPrimary->setText(text(224) + QLatin1Char(' ') + text(445));
    } else {
        ui->chkPlayPrimary->setText(QStringLiteral("Play ") + s.primaryLanguage
                                    + QStringLiteral(" Word"));
    }
    ui->optFirstWord_1->setText(s.primaryLanguage);
    ui->optFirstWord_0->setText(s.learningLanguageTitle.isEmpty() ? s.learningLanguage
                                                                  : s.learningLanguageTitle);
}

// Fills every control from the saved settings with m_loading set, so none of their handlers run,
// and then loads the saved category directly because the combo's signal was ignored.
void frmPractice::opening()
{
    m_session.categoryAudioKey.clear();
    m_settings = PracticeSettings::read(m_session);

    m_loading = true;
    ui->chkPlayPrimary->setChecked(m_settings.playPrimary);
    ui->chkIncludeBanked->setChecked(m_settings.includeBanked);
    ui->optFirstWord_1->setChecked(m_settings.primaryFirst);
    ui->optFirstWord_0->setChecked(!m_settings.primaryFirst);
    // The items run from MinGap upwards, so a setting's index is its value minus MinGap; the
    // repeats combo follows the same rule.
    for (int gap = PracticeSettings::MinGap; gap <= PracticeSettings::MaxGap; ++gap)
        ui->cmbGap->addItem(QString::number(gap));
    ui->cmbGap->setCurrentIndex(m_settings.gap - PracticeSettings::MinGap);
    for (int repeats = PracticeSettings::MinRepeats; repeats <= PracticeSettings::MaxRepeats;
         ++repeats)
        ui->cmbRepeatWord->addItem(QString::number(repeats));
    ui->cmbRepeatWord->setCurrentIndex(m_settings.repeats - PracticeSettings::MinRepeats);
    ui->lblRepeatTimes->setText(m_settings.repeats == 1 ? QStringLiteral("time")
                                                        : QStringLiteral("times"));
    // The categories must be listed before the saved position can be selected; a position out of
    // range is later rejected by chooseCategory, which leaves Play disabled.
    fillCategoryList();
    ui->cmbCategories->setCurrentIndex(m_settings.lastPractice);
    m_loading = false;

    chooseCategory(m_settings.lastPractice);
}

// Lists ListedCount categories by their stored names, falling back to default names, and appends
// Hotlist as the last entry.
void frmPractice::fillCategoryList()
{
    QStringList names;
    try {
        names = CatsTable(m_session).names();
    } catch (const dbf::Error &e) {
        // The list still offers every category under its default name; a damaged list is
        // worth telling, a missing one is made again by the main window.
        if (e.kind() != dbf::ErrorKind::NotFound)
            reportTable(e.file(), e.message());
        for (int index = 1; index <= L::ListedCount; ++index)
            names << L::byIndex(index).defaultName;
    }
    // value() returns an empty string past the end of the list, so when fewer names are read, the
    // remaining categories get their default names, as blank names do.
    for (int index = 1; index <= L::ListedCount; ++index)
        ui->cmbCategories->addItem(names.value(index - 1).trimmed().isEmpty()
                                       ? L::byIndex(index).defaultName
                                       : names.value(index - 1).trimmed());
    ui->cmbCategories->addItem(QStringLiteral("Hotlist"));
}

// ---- the category and its lists

void frmPractice::chooseCategory(int position)
{
    // Combo position p stands for layout index p + 1.
    if (position < 0 || position >= L::Count)
        return;
    // Kept so that a failed load can put back the tag, the start word and the combo entry.
    const int previousPosition = m_position;
    const QString previousTag = m_tag;
    const int previousStart = m_startWord;

    m_tag = L::byIndex(position + 1).tag;
    m_startWord = 1;
    if (!buildLists()) {
        // The window stays with the lists it had, and the list shows their category again.
        m_tag = previousTag;
        m_startWord = previousStart;
        // On the first load there is no previous category, so the combo stays on the entry that
        // failed and nothing is restored.
        if (previousPosition >= 0) {
            m_loading = true;
            ui->cmbCategories->setCurrentIndex(previousPosition);
            m_loading = false;
        }
        return;
    }
    m_position = position;
    // The session learns about the category only after its lists were built.
    m_session.windowCategory = m_tag;
    m_session.currentCategory = m_tag;
    m_session.currentCategoryTitle = ui->cmbCategories->itemText(position);
    setTitles();
    fillStartWords();
}

// Returns false for an unknown tag, a missing table or a read error, leaving m_list untouched; on
// success m_list, both grids and the totals are replaced, and Play is enabled only when the
// session has words. The table path is stored in the session even when loading fails.
bool frmPractice::buildLists()
{
    const L::Category *category = L::byTag(m_tag);
    if (!category)
        return false;
    const CategoryTable table(m_session, m_tag);
    m_session.categoryTablePath = table.path();
    QList<CategoryTable::Word> words;
    try {
        if (!table.exists()) {
            reportTable(table.path(), QString());
            return false;
        }
        words = table.readWords();
    } catch (const dbf::Error &e) {
        // A NotFound error gives an empty message, which reportTable turns into its "not found"
        // text.
        reportTable(table.path(), e.kind() == dbf::ErrorKind::NotFound ? QString() : e.message());
        return false;
    }

    PracticePlayList::Options options;
    options.includeBanked = m_settings.includeBanked;
    options.startWord = m_startWord;
    options.repeats = m_settings.repeats;
    m_list = PracticePlayList::build(m_session, *category, words, options);

    ui->lblTotalWords->setText(QString::number(m_list.totalRecords()));
    ui->lblTotalSession->setText(QString::number(m_list.sessionWords()));
    ui->cmdPlay->setEnabled(m_list.sessionWords() != 0);
    fillWordList();
    fillPlayList();
    return true;
}

// An empty message means the table was not found: the user sees "<path> not found. Unable to
// continue"; otherwise the error's own message is shown.
void frmPractice::reportTable(const QString &path, const QString &message)
{
    m_dialogs.error(QStringLiteral("Error"),
                    message.isEmpty() ? path + QStringLiteral(" not found. Unable to continue")
                                      : message);
}

void frmPractice::setTitles()
{
    QTableWidget *grid = ui->flx2;
    grid->setColumnCount(WordColumnCount);
    const QString recorded = text(361);
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("No."), m_session.primaryLanguage,
          m_session.chineseLearning ? text(445) : m_session.learningLanguage,
          QStringLiteral("Alternative"), QStringLiteral("Example"), recorded + QStringLiteral("-1"),
          recorded + QStringLiteral("-2"), QStringLiteral("Image name        "),
          QStringLiteral("Image set") });
    // For the firstphrases category the two word columns are twice as wide and Alternative and
    // Example are hidden; the two image columns are always hidden, since width 0 hides a column.
    const bool phrases = m_tag == QLatin1String("firstphrases");
    const int widths[WordColumnCount] = { 600,
                                          phrases ? 4000 : 2000,
                                          phrases ? 4000 : 2000,
                                          phrases ? 0 : 1700,
                                          phrases ? 0 : 2400,
                                          1000,
                                          1000,
                                          0,
                                          0 };
    for (int column = 0; column < WordColumnCount; ++column) {
        grid->setColumnHidden(column, widths[column] == 0);
        if (widths[column] != 0)
            grid->setColumnWidth(column, twips(widths[column]));
    }
}

void frmPractice::fillWordList()
{
    QTableWidget *grid = ui->flx2;
    // Blocks currentCellChanged during the refill, including setCurrentCell(0, 0), so no picture
    // is shown for a half-filled grid.
    const QSignalBlocker blocker(grid);
    grid->setColumnCount(WordColumnCount);
    grid->setRowCount(int(m_list.rows().size()));
    int row = 0;
    for (const PracticePlayList::Row &word : m_list.rows()) {
        setRow(grid, row,
               { QString::number(word.number), word.primary, word.secondary, word.alternative,
                 word.example, word.primaryRecorded, word.secondaryRecorded, word.image,
                 word.imageSet });
        // Arabic words in the learning-language column are aligned to the right.
        if (m_session.arabicLearning)
            grid->item(row, SecondaryColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ++row;
    }
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

// Mirrors the play list's entries in the hidden flx1 grid, one row per entry, with the countdown
// written as text.
void frmPractice::fillPlayList()
{
    QTableWidget *grid = ui->flx1;
    grid->setColumnCount(EntryColumnCount);
    grid->setRowCount(int(m_list.entries().size()));
    int row = 0;
    for (const PracticePlayList::Entry &entry : m_list.entries())
        setRow(grid, row++,
               { entry.audioPath, entry.primary, entry.secondary, entry.pictureName,
                 entry.archiveName, QString::number(entry.countdown) });
}

// Offers start words 1..sessionWords with m_loading set, so startWordChanged does not rebuild; All
// Words is ticked only when the session covers every qualifying word.
void frmPractice::fillStartWords()
{
    m_loading = true;
    ui->cmbStartWord->clear();
    for (int number = 1; number <= m_list.sessionWords(); ++number)
        ui->cmbStartWord->addItem(QString::number(number));
    if (ui->cmbStartWord->count() > 0)
        ui->cmbStartWord->setCurrentIndex(0);
    ui->chkAllWords->setChecked(m_list.sessionWords() == m_list.qualifyingWords());
    m_loading = false;
}

void frmPractice::includeBankedClicked()
{
    const bool previous = m_settings.includeBanked;
    const int previousStart = m_startWord;
    m_settings.includeBanked = ui->chkIncludeBanked->isChecked();
    // The start words are numbered among the qualifying words, which have changed: the session
    // starts again at the first.
    m_startWord = 1;
    // When the table cannot be read, the setting, the start word and the check box all go back to
    // what they were.
    if (!buildLists()) {
        m_settings.includeBanked = previous;
        m_startWord = previousStart;
        ui->chkIncludeBanked->setChecked(previous);
        return;
    }
    fillStartWords();
}

// The audio stops on every click; unticking changes nothing else, while ticking rebuilds the
// session from word 1 and moves the start combo to its first entry without a second rebuild.
void frmPractice::allWordsClicked()
{
    AudioPlayer::shared().stopAll();
    if (!ui->chkAllWords->isChecked())
        return;
    const int previousStart = m_startWord;
    m_startWord = 1;
    if (!buildLists()) {
        m_startWord = previousStart;
        return;
    }
    m_loading = true;
    if (ui->cmbStartWord->count() > 0)
        ui->cmbStartWord->setCurrentIndex(0);
    m_loading = false;
    ui->fraImage->hide();
}

void frmPractice::startWordChanged(int index)
{
    if (m_loading || index < 0)
        return;
    const int previousStart = m_startWord;
    // The combo shows word numbers, so choosing "5" rebuilds the session starting at the fifth
    // qualifying word.
    m_startWord = ui->cmbStartWord->itemText(index).toInt();
    if (!buildLists()) {
        m_startWord = previousStart;
        return;
    }
    ui->chkAllWords->setChecked(m_list.sessionWords() == m_list.qualifyingWords());
    if (m_viewingWords)
        showRowPicture(0);
}

void frmPractice::repeatsChanged(int index)
{
    if (m_loading || index < 0)
        return;
    m_settings.repeats = PracticeSettings::MinRepeats + index;
    ui->lblRepeatTimes->setText(m_settings.repeats == 1 ? QStringLiteral("time")
                                                        : QStringLiteral("times"));
    // Goes through chooseCategory so that the start word returns to 1 and the start-word combo is
    // filled again for the new number of repeats.
    chooseCategory(m_position >= 0 ? m_position : ui->cmbCategories->currentIndex());
}

void frmPractice::firstWordClicked()
{
    m_settings.primaryFirst = ui->optFirstWord_1->isChecked();
    // Whether the rebuild succeeds is not checked; the order setting is read again by
    // m_player.start on the next Play.
    buildLists();
}

// ---- playing

void frmPractice::play()
{
    // An empty session shows a message and opens the category list so the learner can pick another
    // category.
    if (m_list.sessionWords() == 0) {
        message(text(393));
        ui->cmbCategories->setFocus();
        ui->cmbCategories->showPopup();
        return;
    }
    m_clock->start();
    if (m_holding) {
        // A hold taken while paused ends when the learner plays on; the held recording would
        // otherwise keep cutting into the entries that follow.
        m_holdTimer->stop();
        m_holding = false;
        setHoldShown(false);
    }
    // Resuming after a pause leaves the player where it was; only a fresh start runs
    // m_player.start, shows the first pair and locks the settings frames.
    if (m_paused) {
        m_paused = false;
    } else {
        m_player.start(m_list, m_settings.primaryFirst);
        m_currentRecording.clear();
        ui->lblCountDown->setText(QString::number(m_player.firstCountdown()));
        ui->lblPractice->hide();
        showWords(m_player.firstWord(), m_player.secondWord());
        showEntryPicture(m_list.entries().constFirst());
        ui->cmdReverse->setEnabled(true);
        ui->cmdStop->setEnabled(true);
        ui->fraGeneral->setEnabled(false);
        ui->fraSession->setEnabled(false);
    }
    // The interval goes back to half a second, so a resumed session also plays its next step after
    // 500 ms, not after a full gap.
    m_timer1->setInterval(StartInterval);
    m_timer1->start();
    ui->cmdPlay->setEnabled(false);
    ui->cmdClose->setEnabled(false);
    ui->cmbCategories->setEnabled(false);
    ui->cmdViewWords->setEnabled(false);
    ui->cmdStop->setEnabled(true);
    ui->cmdPause->setEnabled(true);
    ui->lblPlay->setText(text(199));
}

// Runs every interval but does nothing while a recording still plays, so each step waits for the
// previous clip to finish. The player then gives the next step, and the interval becomes the gap:
// with a gap of 3, the next check comes 3000 ms later.
void frmPractice::tick()
{
    AudioPlayer &audio = AudioPlayer::shared();
    if (!audio.isFinished())
        return;
    audio.stopAll();

    const PracticePlayer::Step step
        = m_player.next(ui->chkLoop->isChecked(), m_settings.playPrimary);
    if (step.ended) {
        endSession();
        return;
    }
    showWords(step.firstWord, step.secondWord);
    ui->lblCountDown->show();
    // The picture changes only on the first entry of each pair, so both words of a pair are shown
    // with the same picture.
    if (step.firstOfPair)
        showEntryPicture(step.entry);
    // A slot without a recording to hear stays silent until the next check.
    m_currentRecording = step.heard ? step.entry.audioPath : QString();
    if (step.heard)
        audio.playPolled(m_currentRecording);
    ui->lblCountDown->setText(QString::number(step.entry.countdown));
    m_timer1->setInterval(m_settings.gap * 1000);
}

// Stops Timer1 but keeps the player's position, so Play continues with the next entry; both word
// labels get a paused marker appended.
void frmPractice::pause()
{
    m_paused = true;
    if (m_holding) {
        // A paused player holds nothing; playing on resumes with the next entry.
        m_holdTimer->stop();
        m_holding = false;
        setHoldShown(false);
    }
    ui->cmdPlay->setEnabled(true);
    ui->cmdPause->setEnabled(false);
    ui->lblPlay->setText(text(73));
    m_timer1->stop();
    const QString paused = NewLine + QStringLiteral("*** ") + text(196) + QStringLiteral(" ***");
    ui->lblPrimaryWord->setText(ui->lblPrimaryWord->text() + paused);
    ui->lblSecondaryWord->setText(ui->lblSecondaryWord->text() + paused);
}

// Clears any hold, asks the player to stop, silences the audio and then resets everything through
// endSession.
void frmPractice::stop()
{
    m_holding = false;
    m_holdTimer->stop();
    setHoldShown(false);
    m_player.requestStop();
    AudioPlayer::shared().stopAll();
    endSession();
}

// While holding, Timer1 is stopped so the player does not move on and holdTick replays the clip;
// releasing restarts Timer1 with its current interval unless the session is paused.
void frmPractice::toggleHold()
{
    if (!m_holding) {
        m_holding = true;
        setHoldShown(true);
        m_holdTimer->start();
        m_timer1->stop();
    } else {
        m_holdTimer->stop();
        setHoldShown(false);
        if (!m_paused)
            m_timer1->start();
        m_holding = false;
    }
}

// The frame's background is filled only with autoFillBackground set, so the Window colour shows
// green normally and red while holding.
void frmPractice::setHoldShown(bool holding)
{
    ui->lblRepeat->setText(holding ? text(73)
                                   : m_session.textOr(236, QStringLiteral("Repeat Word")));
    QPalette palette = ui->fraRepeat->palette();
    palette.setColor(QPalette::Window, holding ? Red : Green);
    ui->fraRepeat->setPalette(palette);
    ui->fraRepeat->setAutoFillBackground(true);
}

// Restarts the current recording from its beginning; when the current slot has no recording, the
// hold stays silent.
void frmPractice::holdTick()
{
    AudioPlayer &audio = AudioPlayer::shared();
    audio.stopAll();
    if (!m_currentRecording.isEmpty())
        audio.playPolled(m_currentRecording);
}

// Shared by stop(), by tick() when the player reports the end, and by nothing else here; it clears
// the speech cache, resets the player and clock and enables the settings again.
void frmPractice::endSession()
{
    SpeechSynthesizer::shared().clearCache();
    m_paused = false;
    m_player.reset();
    // The interval is reset as well, so the next session's first step again comes after 500 ms.
    m_timer1->setInterval(StartInterval);
    m_timer1->stop();
    m_clock->stop();
    ui->lblPractice->show();
    ui->cmdReverse->setEnabled(false);
    ui->cmdStop->setEnabled(false);
    ui->cmdPause->setEnabled(false);
    ui->cmdViewWords->setEnabled(true);
    ui->cmdClose->setEnabled(true);
    ui->cmdPlay->setEnabled(m_list.sessionWords() != 0);
    ui->fraGeneral->setEnabled(true);
    ui->fraSession->setEnabled(true);
    ui->cmbCategories->setEnabled(true);
    ui->fraImage->hide();
    ui->lblPlay->setText(text(199));
    ui->lblCountDown->setText(QStringLiteral("0"));
    ui->lblPrimaryWord->setText(NewLine + text(250));
    ui->lblSecondaryWord->setText(NewLine + text(250));
    m_currentRecording.clear();
}

void frmPractice::showWords(const QString &first, const QString &second)
{
    ui->lblPrimaryWord->setText(first + NewLine);
    ui->lblSecondaryWord->setText(second + NewLine);
}

// ---- the word list and pictures

void frmPractice::viewWords()
{
    if (m_list.sessionWords() == 0) {
        message(text(275));
        return;
    }
    // The tag on the button decides the direction: ViewTag shows the word list and locks the
    // category and repeats, CloseTag hides it again.
    if (ui->cmdViewWords->property(TagProperty).toString() == ViewTag) {
        ui->flx2->show();
        ui->cmbCategories->setEnabled(false);
        ui->cmbRepeatWord->setEnabled(false);
        ui->lblPractice->hide();
        ui->fraGeneral->show();
        m_viewingWords = true;
        ui->cmdViewWords->setText(text(374));
        ui->cmdViewWords->setProperty(TagProperty, CloseTag);
        ui->cmdClose->hide();
        // With no current row this passes -1, which showRowPicture ignores.
        showRowPicture(ui->flx2->currentRow());
    } else {
        ui->flx2->hide();
        ui->cmdViewWords->setText(m_session.textOr(311, QStringLiteral("&View Words")));
        ui->cmdViewWords->setProperty(TagProperty, ViewTag);
        ui->fraImage->hide();
        ui->fraSession->setEnabled(true);
        ui->cmbCategories->setEnabled(true);
        ui->fraControls->setEnabled(true);
        ui->fraShowWords->show();
        ui->lblPractice->show();
        ui->cmbRepeatWord->setEnabled(true);
        m_viewingWords = false;
        ui->cmdClose->show();
    }
}

// Shows a word's picture only while the list is being viewed and the row exists; Hotlist words
// name their own image set, while other categories use their tag as the set.
void frmPractice::showRowPicture(int row)
{
    if (!m_viewingWords || row < 0 || row >= m_list.rows().size())
        return;
    const PracticePlayList::Row &word = m_list.rows().at(row);
    PictureDisplay::show(this, m_session, word.image,
                         m_tag == L::byIndex(L::HotList).tag ? word.imageSet : m_tag);
}

void frmPractice::showEntryPicture(const PracticePlayList::Entry &entry)
{
    PictureDisplay::show(this, m_session, entry.pictureName, entry.archiveName);
}

// Shows an OK-only message and then clears the stored answer so it does not leak into the next
// question.
void frmPractice::message(const QString &text)
{
    m_session.messageOkOnly = true;
    m_dialogs.messageWindow(m_session, text);
    m_session.dialogAnswer = false;
}

// ---- closing

void frmPractice::closeEvent(QCloseEvent *event)
{
    // The guard makes the saving and cleanup run once, even if closeEvent arrives more than once;
    // a window with no loaded category saves position 0.
    if (!m_closed) {
        m_closed = true;
        m_settings.lastPractice = m_position >= 0 ? m_position : 0;
        m_settings.primaryFirst = ui->optFirstWord_1->isChecked();
        m_settings.playPrimary = ui->chkPlayPrimary->isChecked();
        m_settings.includeBanked = ui->chkIncludeBanked->isChecked();
        m_settings.write(m_session);

        m_timer1->stop();
        m_holdTimer->stop();
        m_clock->stop();
        AudioPlayer::shared().stopAll();
        // Study time is recorded through TimeKeeping only when time keeping is switched on.
        if (m_session.timeKeepingOn)
            TimeKeeping(m_session, m_dialogs).addStudyTime(0);
        // The QPointer is null when the main window has already been destroyed, and then nothing
        // is shown.
        if (m_mainWindow)
            m_mainWindow->show();
    }
    // The base class accepts the event, so the window closes and deletes itself.
    QMainWindow::closeEvent(event);
}
