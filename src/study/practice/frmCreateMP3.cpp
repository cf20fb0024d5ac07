/*
 * Runs the window that turns a range of a category's words into practice MP3 files and lets the
 * learner preview them. Choosing a category reads its table into m_words. The range, the gap, the
 * language order and the banked option feed rebuild, which makes the PracticeMp3Plan behind the
 * grid, the preview and the build. Preview plays the plan's clips one per timer tick through the
 * shared AudioPlayer. Create copies its inputs into a request, runs PracticeMp3::build on
 * m_worker, and receives progress and the result through queued calls. m_cancel is the only member
 * the worker reads while running. Settings are read in the constructor and written when the window
 * closes.
 */
#include "study/practice/frmCreateMP3.h"
#include "ui_frmCreateMP3.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/frmVolume.h"
#include "controls/ProgressBar.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "core/util/FolderChecks.h"
#include "core/util/FreeSpaceCheck.h"
#include "words/CatsTable.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTableWidgetItem>
#include <QTimer>
#include <QUrl>

namespace L = CategoryLayout;

namespace {

// Used as the caption of this window's warning and error dialogs.
const QString Title = QStringLiteral("Create MP3");
const QString NewLine = QStringLiteral("\n");
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
// 20 × 1024 × 1024 = 20,971,520 bytes; below that the destination's low-space label is shown.
constexpr qint64 LowSpaceBytes = 20 * 1024 * 1024;

// A function-local static, so a replacement set through setFolderOpener applies to every window
// opened later as well as to an open one.
frmCreateMP3::FolderOpener &folderOpener()
{
    static frmCreateMP3::FolderOpener opener = [](const QString &folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    return opener;
}

// The free bytes of the disk of `folder`, or of its nearest existing parent.
std::optional<qint64> freeBytesFor(const QString &folder)
{
    // The path is made absolute and walked up until an existing folder or the root is reached. For
    // example, for "D:/out/new/deeper" where only "D:/out" exists, the free space of D:/out is
    // asked for.
    QDir dir(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QFileInfo(dir.path()).path());
    return FileUtils::freeBytes(dir.path());
}

} // namespace

// The main window is the parent with the Qt::Window flag, so the dialog is a separate top-level
// window that open() can still find among the main window's direct children.
frmCreateMP3::frmCreateMP3(Session &session, DialogService &dialogs, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Window)
    , ui(std::make_unique<Ui::frmCreateMP3>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
    , m_timer1(new QTimer(this))
{
    ui->setupUi(this);
    // The window is deleted after it closes, which is why open() creates a new one whenever none
    // is found.
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer1->setObjectName(QStringLiteral("Timer1"));

    ui->imgMixer->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    ui->cmdPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ui->cmdStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ui->cmdStop->setEnabled(false);
    ui->cmdCancel->hide();
    ui->cmdOpenFolder->hide();
    ui->fraBuild->hide();
    ui->lblPlayComplete->hide();
    // Black figures read well on the light fill and on the empty part alike (the bar's own red
    // on navy does not).
    for (ProgressBar *bar : { ui->Bar1, ui->Bar2 }) {
        bar->setFillColor(QColor(0x7f, 0xb8, 0xf0));
        bar->setTextColor(Qt::black);
    }
    ui->Bar2->hide();
    ui->lblLoading->hide();
    ui->flxWords->verticalHeader()->hide();
    applyTexts();
    SpecialFontRules::install(this, session);

    m_settings = PracticeMp3Settings::read(session);
    // The gap and copies boxes hold MinGap … MaxGap and MinCopies … MaxCopies in order, so index =
    // value - Min; a gap of 3 with MinGap 1 selects index 2.
    m_loading = true;
    for (int gap = PracticeMp3Settings::MinGap; gap <= PracticeMp3Settings::MaxGap; ++gap)
        ui->cmbGap->addItem(QString::number(gap));
    ui->cmbGap->setCurrentIndex(m_settings.gap - PracticeMp3Settings::MinGap);
    for (int copies = PracticeMp3Settings::MinCopies; copies <= PracticeMp3Settings::MaxCopies;
         ++copies)
        ui->cmbCopies->addItem(QString::number(copies));
    ui->cmbCopies->setCurrentIndex(m_settings.copies - PracticeMp3Settings::MinCopies);
    ui->chkIncludeBanked->setChecked(m_settings.includeBanked);
    ui->optFirstWord_1->setChecked(m_settings.primaryFirst);
    ui->optFirstWord_0->setChecked(!m_settings.primaryFirst);
    ui->txtFileLocation->setText(QDir::toNativeSeparators(m_settings.fileLocation));
    fillCategoryList();
    // The saved category position is also the current position for loadCategory.
    ui->cmbCategories->setCurrentIndex(m_settings.lastCategory);
    m_loading = false;
    // With true, low space only shows the label; no dialog appears while the window opens.
    checkFreeSpace(true);
    m_position = m_settings.lastCategory;
    loadCategory(true);

    // A position of -1 comes from a cleared combo box and is ignored, like changes made while the
    // boxes are being filled.
    connect(ui->cmbCategories, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (m_loading || position < 0)
            return;
        m_position = position;
        loadCategory(true);
    });
    connect(ui->cmbRange_0, &QComboBox::activated, this, &frmCreateMP3::rangeChanged);
    connect(ui->cmbRange_1, &QComboBox::activated, this, &frmCreateMP3::rangeChanged);
    connect(ui->chkAllWords, &QCheckBox::clicked, this, &frmCreateMP3::allWordsClicked);
    // A gap change keeps the words and the range and only rebuilds the plan.
    connect(ui->cmbGap, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        m_settings.gap = PracticeMp3Settings::MinGap + index;
        rebuild();
    });
    // Shared by both radio buttons; the choice is read from optFirstWord_1, so either click leaves
    // the setting matching the checked button.
    auto firstWord = [this] {
        m_settings.primaryFirst = ui->optFirstWord_1->isChecked();
        rebuild();
    };
    connect(ui->optFirstWord_0, &QRadioButton::clicked, this, firstWord);
    connect(ui->optFirstWord_1, &QRadioButton::clicked, this, firstWord);
    // Including banked words changes the eligible count, so the table is reloaded and the range
    // reset.
    connect(ui->chkIncludeBanked, &QCheckBox::clicked, this, [this](bool checked) {
        m_settings.includeBanked = checked;
        loadCategory(true);
    });
    // The typed copy count is checked when editing ends, but not during a build or when the window
    // is no longer visible.
    connect(ui->cmbCopies->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_building && isVisible())
            copiesValid();
    });
    connect(ui->cmdBrowse, &QPushButton::clicked, this, &frmCreateMP3::browse);
    connect(ui->cmdCreate, &QPushButton::clicked, this, &frmCreateMP3::create);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmCreateMP3::cancelBuild);
    connect(ui->cmdOpenFolder, &QPushButton::clicked, this, &frmCreateMP3::openFolder);
    connect(ui->cmdPlay, &QPushButton::clicked, this, &frmCreateMP3::play);
    connect(ui->cmdStop, &QPushButton::clicked, this, &frmCreateMP3::stopPreview);
    connect(m_timer1, &QTimer::timeout, this, &frmCreateMP3::tick);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window, or cancels a build in progress.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, [this] {
        if (m_building)
            cancelBuild();
        else
            close();
    });
    // The volume window is modal; this window waits until it closes.
    connect(ui->imgMixer, &QToolButton::clicked, this, [this] {
        frmVolume volume(m_session, m_dialogs, this);
        volume.exec();
    });
}

frmCreateMP3::~frmCreateMP3()
{
    // The worker captures this, so it is told to stop and joined before the window's members are
    // destroyed.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

// Keeps at most one such window per main window: an existing direct child is raised and returned.
// Without a main window, a new window is always made.
frmCreateMP3 *frmCreateMP3::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    if (mainWindow) {
        if (auto *open
            = mainWindow->findChild<frmCreateMP3 *>(QString(), Qt::FindDirectChildrenOnly)) {
            open->showNormal();
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto *window = new frmCreateMP3(session, dialogs, mainWindow); // deletes itself on close
    window->show();
    return window;
}

void frmCreateMP3::setFolderOpener(FolderOpener opener)
{
    // An empty function restores the default opener.
    folderOpener() = opener ? std::move(opener) : [](const QString &folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
}

QString frmCreateMP3::text(int id) const
{
    return m_session.text(id);
}

QString frmCreateMP3::destination() const
{
    // Trimmed and with forward slashes; empty when the field is blank.
    return QDir::fromNativeSeparators(ui->txtFileLocation->text().trimmed());
}

// ---- opening

void frmCreateMP3::applyTexts()
{
    const Session &s = m_session;
    setWindowTitle(s.englishInterface() ? QStringLiteral("Create Practice MP3")
                                        : QStringLiteral("Glossarion - ") + text(497));
    // In a non-English interface, the named widgets take their captions from the session's
    // numbered texts.
    if (!s.englishInterface())
        WindowTexts::apply(this, s,
                           { { QStringLiteral("fraFirstWord"), 124 },
                             { QStringLiteral("lblFinish"), 116 },
                             { QStringLiteral("cmdBrowse"), 48 },
                             { QStringLiteral("cmdClose"), 62 },
                             { QStringLiteral("cmdCreate"), 530 },
                             { QStringLiteral("cmdOpenFolder"), 531 },
                             { QStringLiteral("lblCategory"), 376 },
                             { QStringLiteral("lblCopies"), 532 },
                             { QStringLiteral("lblPause"), 377 },
                             { QStringLiteral("lblLoading"), 535 },
                             { QStringLiteral("cmdPlay"), 199 },
                             { QStringLiteral("lblPlayComplete"), 67 },
                             { QStringLiteral("cmdStop"), 264 },
                             { QStringLiteral("lblTotal"), 292 },
                             { QStringLiteral("lblWarning"), 536 },
                             { QStringLiteral("chkIncludeBanked"), 508 },
                             { QStringLiteral("fraOptions"), 186 },
                             { QStringLiteral("fraDestination"), 539 },
                             { QStringLiteral("cmdCancel"), 51 } });
    ui->optFirstWord_1->setText(s.primaryLanguage);
    // When Chinese is learned, the learning side is named by a session text instead of the
    // language name; fillGrid does the same for its header.
    ui->optFirstWord_0->setText(s.chineseLearning ? text(445) : s.learningLanguage);
}

void frmCreateMP3::fillCategoryList()
{
    QStringList names;
    // A missing categories table is not an error here; the default names are used. Any other table
    // error is shown and the defaults are used as well.
    try {
        names = CatsTable(m_session).names();
    } catch (const dbf::Error &e) {
        if (e.kind() != dbf::ErrorKind::NotFound)
            m_dialogs.error(QStringLiteral("Error"), e.message());
    }
    // A blank or missing stored name falls back to the category's default name; the hot list is
    // always added last.
    for (int index = 1; index <= L::ListedCount; ++index)
        ui->cmbCategories->addItem(names.value(index - 1).trimmed().isEmpty()
                                       ? L::byIndex(index).defaultName
                                       : names.value(index - 1).trimmed());
    ui->cmbCategories->addItem(QStringLiteral("Hotlist"));
}

void frmCreateMP3::checkFreeSpace(bool showLabel)
{
    // With showLabel, the label shows only when the free space is known and low, and an unknown
    // value hides it. Otherwise a dialog appears only when the free space cannot be found at all,
    // and low space is not reported.
    const std::optional<qint64> free = freeBytesFor(destination());
    if (showLabel)
        ui->lblWarning->setVisible(free && *free < LowSpaceBytes);
    else if (!free)
        m_dialogs.warning(
            Title, QDir::toNativeSeparators(destination()) + QStringLiteral(" Not Available"));
}

// ---- the category, the range and the lists

void frmCreateMP3::loadCategory(bool resetRange)
{
    // An out-of-range position leaves the current words and plan as they are.
    if (m_position < 0 || m_position >= L::Count)
        return;
    const QString tag = L::byIndex(m_position + 1).tag;
    const CategoryTable table(m_session, tag);
    m_words.clear();
    // A missing or unreadable table leaves m_words empty and sets m_tableMissing, which keeps
    // rebuild from adding a "No Words" label to the error already shown.
    m_tableMissing = false;
    try {
        if (!table.exists()) {
            m_tableMissing = true;
            m_dialogs.error(QStringLiteral("Error"),
                            QDir::toNativeSeparators(table.path())
                                + QStringLiteral(" not found. Unable to continue"));
        } else {
            m_words = table.readWords();
        }
    } catch (const dbf::Error &e) {
        m_tableMissing = true;
        m_dialogs.error(QStringLiteral("Error"), e.message());
    }

    const int eligible = PracticeMp3Plan::eligibleCount(m_words, m_settings.includeBanked);
    // The range is kept when the eligible count is unchanged and no reset is asked for.
    if (resetRange || eligible != m_range.eligible)
        m_range.reset(eligible, m_settings.wordsWanted);
    fillRangeBoxes();
    rebuild();
}

void frmCreateMP3::fillRangeBoxes()
{
    // The earlier loading state is restored afterwards, so a call made during setup does not clear
    // the constructor's flag.
    const bool loading = m_loading;
    m_loading = true;
    for (QComboBox *box : { ui->cmbRange_0, ui->cmbRange_1 }) {
        box->clear();
        for (int number = 1; number <= m_range.eligible; ++number)
            box->addItem(QString::number(number));
    }
    // Box index = word number - 1, so start 3 selects index 2; with no eligible words both boxes
    // stay empty.
    if (m_range.eligible > 0) {
        ui->cmbRange_0->setCurrentIndex(m_range.start - 1);
        ui->cmbRange_1->setCurrentIndex(m_range.finish - 1);
    }
    ui->chkAllWords->setChecked(m_range.allWords);
    m_loading = loading;
}

void frmCreateMP3::rebuild()
{
    const L::Category &category = L::byIndex(m_position + 1);
    PracticeMp3Plan::Options options;
    options.includeBanked = m_settings.includeBanked;
    options.primaryFirst = m_settings.primaryFirst;
    options.gap = m_settings.gap;
    options.start = m_range.start;
    // A finish of 0 when no word is eligible gives the plan an empty range.
    options.finish = m_range.eligible == 0 ? 0 : m_range.finish;
    m_plan = PracticeMp3Plan::build(m_session, category, m_words, options);

    ui->lblTotalWords->setText(QString::number(m_range.eligible));
    QString noWords;
    // "No Words" means the table was read but holds none; "All Words Banked" means it has words
    // but none is eligible.
    if (!m_tableMissing && m_words.isEmpty())
        noWords = QStringLiteral("No Words");
    else if (!m_tableMissing && m_range.eligible == 0)
        noWords = QStringLiteral("All Words Banked");
    ui->lblNoWords->setText(noWords);
    ui->lblNoWords->setVisible(!noWords.isEmpty());
    const bool ready = !m_plan.words().isEmpty();
    ui->cmdCreate->setEnabled(ready && !m_building);
    ui->cmdPlay->setEnabled(ready && !m_previewing && !m_building);
    ui->flxWords->setEnabled(ready);
    ui->cmbRange_0->setEnabled(ready);
    ui->cmbRange_1->setEnabled(ready);
    fillGrid();

    // The loading bar shows the lists full for a second.
    ui->Bar2->setMaxValue(float(std::max<qsizetype>(1, m_plan.items().size())));
    ui->Bar2->setCurrentValue(ui->Bar2->maxValue());
    ui->Bar2->show();
    ui->lblLoading->show();
    // The timer has this window as its context, so it is dropped if the window is destroyed within
    // the second.
    QTimer::singleShot(1000, this, [this] {
        ui->Bar2->hide();
        ui->lblLoading->hide();
    });
}

void frmCreateMP3::fillGrid()
{
    QTableWidget *grid = ui->flxWords;
    const QString primary = m_session.primaryLanguage;
    const QString learning = m_session.chineseLearning ? text(445) : m_session.learningLanguage;
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({ QStringLiteral("No"),
                                      m_settings.primaryFirst ? primary : learning,
                                      m_settings.primaryFirst ? learning : primary });
    // Widths are given in twips (1440 per inch): at 96 dpi, 600 twips gives 40 px and 2000 twips
    // gives 133 px.
    const int dpi = logicalDpiX();
    grid->setColumnWidth(0, 600 * dpi / 1440);
    grid->setColumnWidth(1, 2000 * dpi / 1440);
    grid->setColumnWidth(2, 2000 * dpi / 1440);
    // At least one row is kept, so an empty plan still shows a blank row under the headers.
    grid->setRowCount(std::max(1, int(m_plan.words().size())));
    grid->clearContents();
    // The Arabic column reads from the right.
    const int arabicColumn = m_settings.primaryFirst ? 2 : 1;
    int row = 0;
    for (const PracticeMp3Plan::Word &word : m_plan.words()) {
        auto *number = new QTableWidgetItem(QString::number(word.number));
        number->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, 0, number);
        grid->setItem(row, 1, new QTableWidgetItem(word.first));
        grid->setItem(row, 2, new QTableWidgetItem(word.second));
        if (m_session.arabicLearning)
            grid->item(row, arabicColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ++row;
    }
}

void frmCreateMP3::rangeChanged()
{
    if (m_loading || m_range.eligible == 0)
        return;
    // Box indices are 0-based while range numbers start at 1.
    const int start = ui->cmbRange_0->currentIndex() + 1;
    const int finish = ui->cmbRange_1->currentIndex() + 1;
    // When choose refuses the pair, the warning appears and the boxes are refilled from m_range,
    // without a rebuild.
    if (!m_range.choose(start, finish)) {
        m_dialogs.warning(QStringLiteral("Select Range"),
                          QStringLiteral("The finish word can not be before the start word"));
        fillRangeBoxes();
        return;
    }
    fillRangeBoxes();
    rebuild();
}

void frmCreateMP3::allWordsClicked()
{
    // With no eligible words the box cannot stay ticked.
    if (m_range.eligible == 0) {
        ui->chkAllWords->setChecked(false);
        return;
    }
    if (ui->chkAllWords->isChecked()) {
        m_range.chooseAll();
    } else {
        // Unticking keeps the words shown; a smaller range unticks it by itself.
        ui->chkAllWords->setChecked(m_range.allWords);
        return;
    }
    fillRangeBoxes();
    rebuild();
}

bool frmCreateMP3::copiesValid()
{
    // A text that copiesFrom rejects leaves m_settings.copies unchanged and puts the focus back in
    // the box.
    const std::optional<int> copies = PracticeMp3Settings::copiesFrom(ui->cmbCopies->currentText());
    if (!copies) {
        m_dialogs.warning(Title, text(541));
        ui->cmbCopies->setFocus();
        return false;
    }
    m_settings.copies = *copies;
    return true;
}

// ---- building

void frmCreateMP3::setWaitLabels(const QString &caption, const QColor &colour)
{
    // Both labels get the same caption and background colour.
    for (QLabel *label : { ui->lblWait_0, ui->lblWait_1 }) {
        label->setText(caption);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
    }
}

void frmCreateMP3::setBuilding(bool building)
{
    m_building = building;
    // During a build every control except Cancel is disabled, and Cancel takes the focus so Enter
    // or Space cancels.
    for (QWidget *widget : std::initializer_list<QWidget *> {
             ui->cmbCategories, ui->fraOptions, ui->fraDestination, ui->flxWords, ui->cmdPlay,
             ui->cmdStop, ui->cmdCreate, ui->cmdOpenFolder, ui->cmdClose, ui->imgMixer })
        widget->setEnabled(!building);
    ui->cmdCancel->setVisible(building);
    ui->cmdCancel->setEnabled(building);
    if (building) {
        ui->cmdCancel->setFocus();
        return;
    }
    // Back to what the words allow; Stop waits for a preview.
    const bool ready = !m_plan.words().isEmpty();
    for (QWidget *widget : std::initializer_list<QWidget *> {
             ui->cmdCreate, ui->cmdPlay, ui->flxWords, ui->cmbRange_0, ui->cmbRange_1 })
        widget->setEnabled(ready);
    ui->cmdStop->setEnabled(false);
}

// Checks run in order: no build running and words present, a valid copy count, a non-empty
// destination that exists or can be made, sound for the words, and then the file check. Any
// failure returns before the build starts.
void frmCreateMP3::create()
{
    if (m_building || m_plan.words().isEmpty())
        return;
    if (!copiesValid())
        return;
    const QString folder = destination();
    if (folder.isEmpty()) {
        m_dialogs.warning(Title, text(542));
        ui->txtFileLocation->setFocus();
        return;
    }
    // The folder and its parents are created if needed; the isDir test below catches a path that
    // could not be made.
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        m_dialogs.warning(Title,
                          QStringLiteral("The destination ") + QDir::toNativeSeparators(folder)
                              + QStringLiteral(" can not be found"));
        ui->txtFileLocation->setFocus();
        return;
    }
    // Words without a sound would stop the build at the first of them: the learner is told
    // which ones before anything is built, and may leave them out.
    PracticeMp3Plan plan = m_plan;
    const QList<PracticeMp3Plan::Word> silent = m_plan.wordsWithoutSound();
    if (!silent.isEmpty()) {
        if (silent.size() == m_plan.words().size()) {
            m_dialogs.warning(Title,
                              QStringLiteral("None of these words has a sound file. Unable to "
                                             "create file"));
            return;
        }
        // At most 12 words are named; for 15 silent words the list shows 12 names and "and 3
        // more".
        constexpr int Listed = 12;
        QStringList names;
        for (qsizetype i = 0; i < silent.size() && i < Listed; ++i)
            names << QStringLiteral("\"%1\"").arg(silent.at(i).second);
        if (silent.size() > Listed)
            names << QStringLiteral("and %1 more").arg(silent.size() - Listed);
        const QString question = QStringLiteral("These words have no sound file:") + NewLine
            + NewLine + names.join(NewLine) + NewLine + NewLine
            + QStringLiteral("Leave them out and create the practice MP3 of the other words?");
        if (m_dialogs.messageBox(Title, question, MessageIcon::Question, MessageButtons::YesNo)
            != DialogResult::Yes)
            return;
        plan = m_plan.withoutWordsWithoutSound();
    }
    const QString baseName = PracticeMp3::fileBaseName(ui->cmbCategories->currentText());
    const QString firstFile
        = folder + QLatin1Char('/') + PracticeMp3::fileNames(baseName, m_settings.copies).first();
    // The check reports through the session's dialogAnswer: true stops the build, and the flag is
    // cleared so a later dialog starts from false.
    FileUtils::destinationCheck(firstFile, QStringLiteral("createmp3"), m_session, m_dialogs);
    if (m_session.dialogAnswer) {
        m_session.dialogAnswer = false;
        return;
    }

    // Any preview is stopped and its timer halted, so the shared player is idle while the files
    // are built.
    stopPreview();
    AudioPlayer::shared().stopAll();
    m_timer1->stop();
    m_previewing = false;
    ui->lblPlayComplete->hide();
    ui->cmdOpenFolder->hide();
    setWaitLabels(text(222), Red);
    // Kept so buildFinished can name the word of a failed item from the same plan the worker
    // built.
    m_buildPlan = plan;
    const QList<PracticeMp3::Item> items = m_buildPlan.items();
    ui->Bar1->setMaxValue(float(items.size()));
    ui->Bar1->setCurrentValue(0);
    ui->fraBuild->show();
    setBuilding(true);

    // The worker has its own copy of everything it reads.
    const PracticeMp3::Request request { items, folder, baseName, m_settings.copies };
    // Kept for the write error message, since the destination field may change during the build.
    m_builtFolder = folder;
    m_cancel = false;
    // A std::thread must be joined before it is assigned again; otherwise the program terminates.
    if (m_worker.joinable())
        m_worker.join();
    m_worker = std::thread([this, request] {
        const PracticeMp3::Result result
            = PracticeMp3::build(request, &m_cancel, [this](int done, int) {
                  QMetaObject::invokeMethod(
                      this, [this, done] { ui->Bar1->setCurrentValue(float(done)); },
                      Qt::QueuedConnection);
              });
        // The result is passed by value to the window's thread, where buildFinished runs.
        QMetaObject::invokeMethod(
            this, [this, result] { buildFinished(result); }, Qt::QueuedConnection);
    });
}

void frmCreateMP3::buildFinished(const PracticeMp3::Result &result)
{
    // The worker posts the result as its last step, so this join waits at most for the thread to
    // exit.
    if (m_worker.joinable())
        m_worker.join();
    if (!m_building)
        return; // the window closed meanwhile
    setBuilding(false);
    switch (result.outcome) {
    case PracticeMp3::Outcome::Done:
        // The wait labels turn green and Open Folder becomes available only after a complete
        // build.
        m_filesMade = result.files;
        setWaitLabels(text(67), Green);
        ui->cmdOpenFolder->show();
        ui->cmdOpenFolder->setEnabled(true);
        return;
    case PracticeMp3::Outcome::Cancelled:
        ui->fraBuild->hide();
        return;
    case PracticeMp3::Outcome::ClipFailed: {
        ui->fraBuild->hide();
        QString file = QDir::toNativeSeparators(result.clipPath);
        // An empty clip path means the item had no sound file; its word is looked up, and an
        // unknown item gives an empty name.
        if (file.isEmpty()) {
            const PracticeMp3Plan::Word *word = m_buildPlan.wordOfItem(result.failedItem);
            file = QStringLiteral("No sound file for \"%1\"").arg(word ? word->second : QString());
        }
        m_dialogs.error(Title,
                        QStringLiteral("Error 19") + NewLine + NewLine
                            + QStringLiteral("Unable to create file") + NewLine + file);
        return;
    }
    case PracticeMp3::Outcome::WriteFailed:
        ui->fraBuild->hide();
        m_dialogs.error(Title,
                        QStringLiteral("Error 19") + NewLine + NewLine
                            + QStringLiteral("Unable to create file") + NewLine
                            + QDir::toNativeSeparators(m_builtFolder) + QStringLiteral(": ")
                            + result.detail);
        return;
    }
}

void frmCreateMP3::cancelBuild()
{
    // The worker checks the flag; the window stays in its building state until buildFinished
    // arrives. Cancel is disabled so it cannot be pressed twice.
    m_cancel = true;
    ui->cmdCancel->setEnabled(false);
}

void frmCreateMP3::browse()
{
    const QString chosen
        = m_dialogs.chooseFolder(QStringLiteral("Select a destination folder"), destination());
    // An empty result means the folder dialog was cancelled and the field is left unchanged.
    if (chosen.isEmpty())
        return;
    ui->txtFileLocation->setText(QDir::toNativeSeparators(chosen));
    checkFreeSpace(false);
}

void frmCreateMP3::openFolder()
{
    const QString folder = destination();
    // Opens whatever the destination field holds now, through the replaceable opener.
    if (!folderOpener()(folder))
        m_dialogs.warning(Title,
                          QStringLiteral("Unable to open folder. Your files can be found in ")
                              + QDir::toNativeSeparators(folder));
}

// ---- preview

void frmCreateMP3::play()
{
    AudioPlayer &audio = AudioPlayer::shared();
    // Without a sound device, a message window with an OK button appears, and dialogAnswer is
    // cleared afterwards so no answer carries over.
    if (!audio.hasSoundDevice()) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, text(177));
        m_session.dialogAnswer = false;
        return;
    }
    ui->fraBuild->hide();
    // The options are locked while the preview plays, because they shape the plan it plays.
    ui->fraOptions->setEnabled(false);
    ui->lblPlayComplete->hide();
    m_previewList = m_plan.previewList();
    m_previewPosition = 0;
    m_previewStopped = false;
    m_previewing = true;
    audio.stopAll();
    ui->cmdStop->setEnabled(true);
    ui->cmdPlay->setEnabled(false);
    // One clip is started at most every gap seconds: a gap of 3 gives a 3000 ms interval.
    m_timer1->setInterval(m_settings.gap * 1000);
    m_timer1->start();
}

void frmCreateMP3::tick()
{
    AudioPlayer &audio = AudioPlayer::shared();
    // A tick does nothing while the shared player is still busy, so a clip longer than the gap
    // delays the next one until a later tick.
    if (!audio.isFinished())
        return;
    audio.stopAll();
    // The end of the list and a stop request both finish the preview on the first tick that finds
    // the player done.
    if (m_previewStopped || m_previewPosition >= m_previewList.size()) {
        finishPreview();
        return;
    }
    audio.playPolled(m_previewList.at(m_previewPosition++));
}

void frmCreateMP3::stopPreview()
{
    if (!m_previewing)
        return;
    // Only marks the preview as stopped; the clip that is playing runs out, and the next tick ends
    // the preview.
    m_previewStopped = true;
    ui->cmdStop->setEnabled(false);
    ui->cmdPlay->setEnabled(!m_plan.words().isEmpty());
    ui->fraOptions->setEnabled(true);
}

void frmCreateMP3::finishPreview()
{
    AudioPlayer::shared().stopAll();
    // "Play complete" appears only when the list ran to its end without a stop.
    ui->lblPlayComplete->setVisible(!m_previewStopped);
    m_timer1->stop();
    m_previewing = false;
    m_previewStopped = false;
    ui->cmdPlay->setEnabled(!m_plan.words().isEmpty() && !m_building);
    ui->cmdStop->setEnabled(false);
    ui->fraOptions->setEnabled(!m_building);
}

// ---- closing

void frmCreateMP3::reject()
{
    // The Escape and reject path cancels a running build instead of closing the window.
    if (m_building)
        cancelBuild();
    else
        close();
}

void frmCreateMP3::closeEvent(QCloseEvent *event)
{
    // A build in progress is cancelled first; the builder stops within one piece of decoding.
    if (m_worker.joinable()) {
        m_cancel = true;
        m_worker.join();
    }
    // Cleared so a result queued before the join is ignored by buildFinished.
    m_building = false;
    m_timer1->stop();
    AudioPlayer::shared().stopAll();

    // The values are read from the widgets, and -1 indices are raised to 0. A copy count that
    // cannot be parsed keeps the last valid one.
    m_settings.lastCategory = std::max(0, ui->cmbCategories->currentIndex());
    m_settings.gap = PracticeMp3Settings::MinGap + std::max(0, ui->cmbGap->currentIndex());
    m_settings.fileLocation = destination();
    if (const std::optional<int> copies
        = PracticeMp3Settings::copiesFrom(ui->cmbCopies->currentText()))
        m_settings.copies = *copies;
    m_settings.includeBanked = ui->chkIncludeBanked->isChecked();
    m_settings.primaryFirst = ui->optFirstWord_1->isChecked();
    m_settings.write(m_session);

    // The main window is shown again when this window closes.
    if (m_mainWindow)
        m_mainWindow->show();
    QWidget::closeEvent(event);
}
