/*
 * Runs the program's main window: a grid of word categories with their word counts, category
 * buttons laid over the grid's first column, picture buttons and menu entries that open other
 * windows through the MenuWindows openers it was given. The first show runs windowStart and load
 * before Qt shows the window; the show then queues firstLayout, and each later activation
 * refreshes captions and counts when the session asks for it. Session fields such as openedFrom,
 * pendingAction and menuRefreshNeeded carry state between this window and the windows it opens.
 * Closing goes through saveAndClose or endProgram, whose m_closing and m_ending flags decide what
 * closeEvent, setVisible and activated still do.
 */
#include "app/FrmMenu.h"
#include "ui_FrmMenu.h"

#include "app/UserDataReset.h"
#include "audio/AudioPlayer.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/LanguageNames.h"
#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/WindowTexts.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmAsk.h"
#include "core/ui/frmTip.h"
#include "core/ui/frmWarning.h"
#include "core/util/FolderChecks.h"
#include "core/util/NetworkState.h"
#include "core/util/WebAddresses.h"
#include "study/ui/TimeKeeperPanel.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CatsTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

namespace L = CategoryLayout;
using namespace MainWindowLogic;

namespace {

// Settings hold on/off flags as text; each check below compares with "1", so any other text, the
// empty one included, counts as off.
const QString Yes = QStringLiteral("1");

// The file names of the category tables, in button order; found whatever their letter case.
const QStringList TableNames = {
    QStringLiteral("GettingStarted"), QStringLiteral("Food"),         QStringLiteral("Body"),
    QStringLiteral("Misc 1"),         QStringLiteral("Misc 2"),       QStringLiteral("Misc 3"),
    QStringLiteral("Countries"),      QStringLiteral("Home"),         QStringLiteral("Numbers"),
    QStringLiteral("TheTime"),        QStringLiteral("Clothes"),      QStringLiteral("Verbs"),
    QStringLiteral("Verbsusage"),     QStringLiteral("FirstPhrases"), QStringLiteral("Custom1"),
    QStringLiteral("Custom2"),        QStringLiteral("Custom3"),      QStringLiteral("Hotlist"),
};

// Red marks the row of the chosen category; startTest paints every other category row white.
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);

// The pictures of the window, drawn rather than loaded: the tick of a fully banked category and
// the pictures of the picture buttons.
enum class Picture { Tick, ManageWords, Practice, CreateMp3, Print, Compare, Close };

// Draws the pictures on a 16 by 16 canvas for the tick and 20 by 20 for the others, in logical
// units, so one set of coordinates serves every screen density.
QPixmap picture(Picture which)
{
    const int size = which == Picture::Tick ? 16 : 20;
    // Drawn at the screen's pixel density, so that the pictures stay sharp on scaled screens.
    const qreal ratio = qMax<qreal>(1.0, qApp->devicePixelRatio());
    // At a pixel ratio of 1.5 a 20-unit picture becomes a 30 by 30 pixmap; setting the ratio on it
    // lets the painter keep drawing in 20-unit coordinates. Ratios below 1 are raised to 1.
    QPixmap pixmap(qCeil(size * ratio), qCeil(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // Starts transparent so only the strokes show over the button or cell background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 90);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (which) {
    case Picture::Tick: {
        painter.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(3, 8.5);
        path.lineTo(6.5, 12);
        path.lineTo(13, 4);
        painter.drawPath(path);
        break;
    }
    case Picture::ManageWords: // a list
        // Three rows, each a dot followed by a line.
        for (int y : { 5, 10, 15 }) {
            painter.drawPoint(QPointF(4, y));
            painter.drawLine(QPointF(7, y), QPointF(16, y));
        }
        break;
    case Picture::Practice: { // play
        painter.setBrush(QColor(0, 130, 0));
        painter.drawPolygon(QPolygonF({ QPointF(6, 4), QPointF(16, 10), QPointF(6, 16) }));
        break;
    }
    case Picture::CreateMp3: // a note
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(7, 15), 2.5, 2);
        painter.drawLine(QPointF(9.5, 15), QPointF(9.5, 4));
        painter.drawLine(QPointF(9.5, 4), QPointF(15, 6));
        break;
    case Picture::Print: // a page with lines
        painter.drawRect(QRectF(5, 3, 10, 14));
        for (int y : { 7, 10, 13 })
            painter.drawLine(QPointF(7, y), QPointF(13, y));
        break;
    case Picture::Compare: // two levels side by side
        painter.setBrush(QColor(200, 60, 60));
        painter.drawRect(QRectF(4, 8, 5, 9));
        painter.setBrush(QColor(60, 90, 200));
        painter.drawRect(QRectF(11, 4, 5, 13));
        break;
    case Picture::Close:
        painter.setPen(QPen(QColor(180, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 5), QPointF(15, 15));
        painter.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    }
    return pixmap;
}

// A learning language of "chineset" in any letter case asks for the font families that support
// Traditional Chinese; every other language asks for Simplified Chinese.
QStringList systemChineseFonts(const Session &session)
{
    const bool traditional
        = session.learningLanguage.compare(QLatin1String("chineset"), Qt::CaseInsensitive) == 0;
    return QFontDatabase::families(traditional ? QFontDatabase::TraditionalChinese
                                               : QFontDatabase::SimplifiedChinese);
}

} // namespace

// The services of a real run: the shared audio player, the system font database, the network state
// and today's date; a caller can replace any member before handing the set over, as AppWindows
// does with endProgram.
FrmMenu::Services FrmMenu::Services::system()
{
    Services services;
    services.soundOutputPresent = [] { return AudioPlayer::shared().hasSoundDevice(); };
    services.chineseFontFamilies = &systemChineseFonts;
    services.networkUp = &FileUtils::networkUp;
    services.today = &QDate::currentDate;
    // Leaves the event loop directly; AppWindows swaps in its own endProgram so that only the
    // first exit code counts.
    services.endProgram = [](int exitCode) { QCoreApplication::exit(exitCode); };
    return services;
}

// m_counts and m_countErrors get one entry per category from the start, so countWords and
// startTest can index them by category index.
FrmMenu::FrmMenu(Session &session, DialogService &dialogs, MenuWindows windows, Services services,
                 QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::FrmMenu>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_windows(std::move(windows))
    , m_services(std::move(services))
    , m_counts(L::Count)
    , m_countErrors(L::Count)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // The timekeeping panel takes the same date service as the window, so both agree on what today
    // is.
    m_timeKeeper = new TimeKeeperPanel(this, m_session, m_dialogs, m_services.today);

    // The category buttons lie over the grid's first column, one per category row. They are the
    // grid's siblings rather than its cell widgets, so that screen readers list them as buttons.
    for (int index = 0; index < L::Count; ++index)
        m_categoryButtons << findChild<QPushButton *>(QStringLiteral("cmdCategory_%1").arg(index));
    // formatGrid reads the first category button's size for the row height, so the buttons must be
    // collected before it runs.
    formatGrid();
    for (int index = 0; index < L::Count; ++index) {
        QPushButton *button = m_categoryButtons[index];
        // Layout categories are numbered from 1, buttons from 0; categoryTag reads this property
        // back when a test starts.
        button->setProperty("tag", L::byIndex(index + 1).tag);
        button->setFocusPolicy(Qt::StrongFocus);
        // The filter gives the buttons arrow-key movement and Enter, handled in eventFilter.
        button->installEventFilter(this);
        // Reparented to the grid's parent so they sit beside the grid rather than in it; Qt hides
        // a widget whose parent changes, hence the show that follows.
        button->setParent(ui->FlxSubjects->parentWidget());
        button->show();
        // The index is captured by value, so each button reports its own category.
        connect(button, &QPushButton::clicked, this, [this, index] { categoryClicked(index); });
        if (index > 0)
            setTabOrder(m_categoryButtons[index - 1], button);
    }
    // Watching the grid keeps the buttons over their cells whenever the grid moves or changes
    // size.
    ui->FlxSubjects->installEventFilter(this);
    placeCategoryButtons();
    // A click on a grid cell starts a test with that column, for the category last chosen by a
    // button.
    connect(ui->FlxSubjects, &QTableWidget::cellClicked, this, &FrmMenu::gridClicked);

    // Pictures of the picture buttons.
    const QList<QPair<QToolButton *, Picture>> pictures = {
        { ui->cmdStandardCategories_1, Picture::ManageWords },
        { ui->cmdPractice_1, Picture::Practice },
        { ui->cmdManageMp3_1, Picture::CreateMp3 },
        { ui->cmdPrint_1, Picture::Print },
        { ui->cmdCompare_1, Picture::Compare },
        { ui->CmdClose_1, Picture::Close },
    };
    for (const auto &[button, which] : pictures)
        button->setIcon(QIcon(picture(which)));

    // Buttons.
    auto onBoth = [this](QAbstractButton *text, QAbstractButton *picture, auto slot) {
        connect(text, &QAbstractButton::clicked, this, slot);
        connect(picture, &QAbstractButton::clicked, this, slot);
    };
    // openedFrom is cleared so the opened window sees no stale origin; Manage Words also gets its
    // pendingAction.
    onBoth(ui->cmdStandardCategories_0, ui->cmdStandardCategories_1, [this] {
        m_session.openedFrom.clear();
        m_session.pendingAction = QStringLiteral("managewords");
        openWindow(MenuWindow::ManageWords, Opening::Hide);
    });
    onBoth(ui->cmdPractice_0, ui->cmdPractice_1, [this] {
        m_session.openedFrom.clear();
        openWindow(MenuWindow::Practice, Opening::Hide);
    });
    onBoth(ui->cmdManageMp3_0, ui->cmdManageMp3_1, [this] {
        m_session.openedFrom.clear();
        openWindow(MenuWindow::CreateMp3, Opening::Hide);
    });
    onBoth(ui->cmdPrint_0, ui->cmdPrint_1, [this] {
        m_session.openedFrom.clear();
        openWindow(MenuWindow::Print, Opening::Hide);
    });
    onBoth(ui->cmdCompare_0, ui->cmdCompare_1, [this] {
        m_session.openedFrom.clear();
        compare();
    });
    // The Close buttons mark the menu as the origin before saving and closing.
    onBoth(ui->CmdClose_0, ui->CmdClose_1, [this] {
        m_session.openedFrom = QStringLiteral("menu");
        saveAndClose();
    });

    // Menu.
    connect(ui->mnuClose, &QAction::triggered, this, [this] { saveAndClose(); });
    connect(ui->mnuMultipleChoice, &QAction::triggered, this,
            [this] { setTestType(MultipleChoice); });
    // Hear Word needs a sound device. Without one the marks are set back to the current test type,
    // undoing the check the click put on the entry, and a message explains why.
    connect(ui->mnuHearWord, &QAction::triggered, this, [this] {
        if (m_services.soundOutputPresent()) {
            setTestType(HearWord);
            return;
        }
        updateTestTypeMarks();
        message(m_session.textOr(41,
                                 QStringLiteral("As no soundcard was found you will be unable "
                                                "to use the Hear Word test method")));
    });
    connect(ui->mnuTypeAnswer, &QAction::triggered, this, [this] { setTestType(TypeAnswer); });
    connect(ui->mnuBackup, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::RestorePoints, Opening::Modal); });
    connect(ui->mnuImportWords, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::ImportWords, Opening::Hide); });
    connect(ui->mnuManageCategories, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::ManageWords, Opening::Hide); });
    connect(ui->mnuResetBanked, &QAction::triggered, this, &FrmMenu::resetBanked);
    connect(ui->mnuShuffleWords, &QAction::triggered, this, &FrmMenu::shuffleWords);
    connect(ui->mnuConsolidateWords, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::Consolidate, Opening::Modal); });
    connect(ui->mnuPractice, &QAction::triggered, this, [this] {
        m_session.openedFrom.clear();
        openWindow(MenuWindow::Practice, Opening::Hide);
    });
    connect(ui->mnuTestMike, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::MicrophoneTest, Opening::Modal); });
    connect(ui->mnuInitialise, &QAction::triggered, this, &FrmMenu::reinitialise);
    // From the menu the MP3 window opens over this window, which stays shown; the MP3 buttons hide
    // it instead.
    connect(ui->mnuMP3, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::CreateMp3, Opening::Stay); });
    connect(ui->mnuPrint, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::Print, Opening::Hide); });
    connect(ui->mnuCompare, &QAction::triggered, this, [this] {
        m_session.openedFrom.clear();
        compare();
    });
    // Switching language pairs closes this window; see languageManager.
    connect(ui->mnuLanguageManager, &QAction::triggered, this, &FrmMenu::languageManager);
    connect(ui->mnuOptions, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::Options, Opening::Modal); });
    connect(ui->mnuDictionary, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::Find, Opening::Modal); });
    connect(ui->mnuDrills, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::Drills, Opening::Hide); });
    connect(ui->mnuContents, &QAction::triggered, this, [this] { WebPages::help(m_session); });
    connect(ui->mnuTutorials, &QAction::triggered, this,
            [this] { WebPages::openWebPage(WebAddresses::tutorials(m_session)); });
    connect(ui->mnuDiagnostics, &QAction::triggered, this,
            [this] { openWindow(MenuWindow::Diagnostics, Opening::Modal); });
    connect(ui->mnuCheckForUpdates, &QAction::triggered, this, &FrmMenu::checkForUpdates);
    connect(ui->mnuWebsite, &QAction::triggered, this,
            [this] { WebPages::openWebPage(WebAddresses::site(m_session)); });
    connect(ui->mnuAbout, &QAction::triggered, this, [this] {
        frmAbout window(m_session, this);
        window.exec();
    });

    // Runs after all connections, so the buttons and entries of windows without an opener start
    // disabled.
    updateAvailability();
}

FrmMenu::~FrmMenu() = default;

// Grid moves and resizes reposition the category buttons and then go on to the base filter. For
// the buttons, arrow keys move focus along the list and Return or Enter clicks the focused button.
bool FrmMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->FlxSubjects) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            placeCategoryButtons();
        return QMainWindow::eventFilter(watched, event);
    }
    // A watched object that is not one of the category buttons gives -1 and falls through to the
    // base filter.
    const int index = int(m_categoryButtons.indexOf(qobject_cast<QPushButton *>(watched)));
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only the keypad modifier is let through, so keypad arrows and Enter work while any Ctrl, Alt
    // or Shift combination reaches the button's normal handling.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        // Up on the first button gives -1 and Down on the last gives Count; focus then stays where
        // it is, but the key is still consumed so it does not move focus elsewhere.
        const int next = index + (back ? -1 : 1);
        if (next >= 0 && next < m_categoryButtons.size())
            m_categoryButtons[next]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_categoryButtons[index]->click();
        return true;
    default:
        return false;
    }
}

// Replacing an opener re-evaluates which buttons and entries are enabled.
void FrmMenu::setWindowOpener(MenuWindow window, MenuWindows::Opener opener)
{
    m_windows.set(window, std::move(opener));
    updateAvailability();
}

// Buttons and menu entries of windows without an opener stay in place, disabled.
void FrmMenu::updateAvailability()
{
    // Each window with the controls that open it. Reset banked also governs Shuffle, since
    // shuffling runs through the reset window.
    const QList<QPair<MenuWindow, QList<QObject *>>> uses = {
        { MenuWindow::ManageWords,
          { ui->cmdStandardCategories_0, ui->cmdStandardCategories_1, ui->mnuManageCategories } },
        { MenuWindow::Practice, { ui->cmdPractice_0, ui->cmdPractice_1, ui->mnuPractice } },
        { MenuWindow::CreateMp3, { ui->cmdManageMp3_0, ui->cmdManageMp3_1, ui->mnuMP3 } },
        { MenuWindow::Print, { ui->cmdPrint_0, ui->cmdPrint_1, ui->mnuPrint } },
        { MenuWindow::Compare, { ui->cmdCompare_0, ui->cmdCompare_1, ui->mnuCompare } },
        { MenuWindow::RestorePoints, { ui->mnuBackup } },
        { MenuWindow::ImportWords, { ui->mnuImportWords } },
        { MenuWindow::ResetBanked, { ui->mnuResetBanked, ui->mnuShuffleWords } },
        { MenuWindow::Consolidate, { ui->mnuConsolidateWords } },
        { MenuWindow::MicrophoneTest, { ui->mnuTestMike } },
        { MenuWindow::LanguageManager, { ui->mnuLanguageManager } },
        { MenuWindow::Options, { ui->mnuOptions } },
        { MenuWindow::Find, { ui->mnuDictionary } },
        { MenuWindow::Drills, { ui->mnuDrills } },
        { MenuWindow::Diagnostics, { ui->mnuDiagnostics } },
        { MenuWindow::UpdateCheck, { ui->mnuCheckForUpdates } },
    };
    for (const auto &[window, controls] : uses) {
        const bool available = m_windows.has(window);
        for (QObject *control : controls) {
            // The list mixes menu actions and widgets, so each is cast to the type that is then
            // enabled or disabled.
            if (auto *action = qobject_cast<QAction *>(control))
                action->setEnabled(available);
            else if (auto *widget = qobject_cast<QWidget *>(control))
                widget->setEnabled(available);
        }
    }
}

QPushButton *FrmMenu::categoryButton(int index) const
{
    // value gives a null pointer for an index outside the list rather than failing.
    return m_categoryButtons.value(index);
}

QString FrmMenu::categoryTag(int index) const
{
    return categoryButton(index)->property("tag").toString();
}

int FrmMenu::twips(int value) const
{
    // Converts twips, 1440 to the inch, to pixels: at 96 dots per inch, 2000 twips is 2000 × 96 /
    // 1440 = 133.3, rounded to 133 pixels.
    return qRound(value * logicalDpiX() / 1440.0);
}

// ---- life of the window

void FrmMenu::setVisible(bool visible)
{
    // The first show of each opening runs the start steps before Qt shows the window. If load
    // ended the program, for instance over a missing category table, the window is never shown.
    if (visible && !m_started && !m_ending) {
        m_started = true;
        windowStart();
        load();
        if (m_ending)
            return;
    }
    QMainWindow::setVisible(visible);
}

void FrmMenu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The first show queues firstLayout behind the pending layout events, once; m_layoutQueued
    // keeps a second show before then from queueing it twice.
    if (!m_laidOut && !m_layoutQueued) {
        m_layoutQueued = true;
        QTimer::singleShot(0, this, &FrmMenu::firstLayout);
    } else if (m_laidOut) {
        // Back from another window: the time a study window added, and what activation does
        // (a window shown again is not always activated again by the platform).
        m_timeKeeper->refresh();
        QTimer::singleShot(0, this, &FrmMenu::activated);
    }
}

bool FrmMenu::event(QEvent *event)
{
    // The base handles the event first; activation work then runs on top of it.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        activated();
    return handled;
}

void FrmMenu::closeEvent(QCloseEvent *event)
{
    // A close not asked for by saveAndClose or endProgram is refused and replaced by saveAndClose,
    // run after the current event; with either flag set the close goes ahead.
    if (!m_closing && !m_ending) {
        // The title bar's close box: save and close like the close button.
        event->ignore();
        QTimer::singleShot(0, this, [this] { saveAndClose(); });
        return;
    }
    QMainWindow::closeEvent(event);
}

// The picture buttons beside the text buttons are named by the text buttons' captions, so that a
// screen reader names them in the interface's language.
void FrmMenu::nameTheSymbolButtons()
{
    const QList<QPair<QAbstractButton *, QAbstractButton *>> pairs = {
        { ui->cmdStandardCategories_0, ui->cmdStandardCategories_1 },
        { ui->cmdPractice_0, ui->cmdPractice_1 },
        { ui->cmdManageMp3_0, ui->cmdManageMp3_1 },
        { ui->cmdPrint_0, ui->cmdPrint_1 },
        { ui->cmdCompare_0, ui->cmdCompare_1 },
        { ui->CmdClose_0, ui->CmdClose_1 },
    };
    // Drops the mnemonic marker and outer spaces: "&Practice " is read as "Practice".
    for (const auto &[text, picture] : pairs)
        picture->setAccessibleName(QString(text->text()).remove(QLatin1Char('&')).trimmed());
}

void FrmMenu::windowStart()
{
    m_session.interfaceSlot = 0;
    setWindowTitle(MainWindowLogic::windowTitle(m_session));
    ui->CmdClose_0->setText(closeCaption(m_session));
    nameTheSymbolButtons();
    // The Close buttons stay disabled until firstLayout has run its start-up steps.
    ui->CmdClose_0->setEnabled(false);
    ui->CmdClose_1->setEnabled(false);

    ui->mnuChangePassword->setVisible(false);
    ui->mnuLanguageManager->setVisible(true);
    // The test type comes from the pair's settings, through testTypeOf with the learning language.
    m_session.testType
        = testTypeOf(m_session.learningLanguage,
                     m_session.setting(m_session.pairSection, QStringLiteral("TestType")));
    ui->lblTestType->setText(testTypeLabel(m_session, m_session.testType));
    updateTestTypeMarks();

    bool number = false;
    const int last = m_session
                         .setting(m_session.pairSubSection(QStringLiteral("categories")),
                                  QStringLiteral("LastCategory"), QStringLiteral("0"))
                         .toInt(&number);
    // A saved value that is not a number or lies outside 1 to Count means no category is chosen:
    // "abc" or "0" give 0, while "3" chooses category 3, whose row, also 3 because row 0 holds the
    // headings, turns red.
    m_chosenCategory = number && last >= 1 && last <= L::Count ? last : 0;
    if (m_chosenCategory != 0)
        ui->FlxSubjects->item(m_chosenCategory, 0)->setBackground(Red);
}

void FrmMenu::load()
{
    Session &s = m_session;

    // 1. Today's date.
    ui->lblDate->setText(
        QLocale().toString(m_services.today(), QStringLiteral("dddd dd MMMM yyyy")));

    // 2 – 4. Timekeeping: a fresh table after a reset, the set-up window on first use, the
    // figures of the panel.
    s.primaryFirst = s.setting(s.pairSection, QStringLiteral("PrimaryChanged")) != Yes;
    m_timeKeeper->startUp();

    // 5, 6. Sounds and the sound card.
    s.soundsEnabled = s.setting(s.userSection(QStringLiteral("General\\Sounds")),
                                QStringLiteral("Enabled"), QStringLiteral("0"));
    // The warning is shown at most once: NoSoundCard is saved as "1" before it appears, so later
    // starts skip the device check.
    if (s.setting(s.userSection(QStringLiteral("General")), QStringLiteral("NoSoundCard")) != Yes
        && !m_services.soundOutputPresent()) {
        s.saveSetting(s.userSection(QStringLiteral("General")), QStringLiteral("NoSoundCard"), Yes);
        s.warningKind = QStringLiteral("soundcard");
        frmWarning warning(s, this);
        warning.exec();
    }

    // 7. The category list.
    s.catsTablePath = CatsTable(s).path();
    s.languageAdsFolder = s.programFile(s.learningLanguage + QStringLiteral("/ads"));
    // A failure to create the category list is reported once and loading continues.
    try {
        CatsTable(s).createIfMissing();
    } catch (const dbf::Error &e) {
        reportOnce(e.message());
    }

    // 8. Test type; the Chinese font.
    s.testType
        = testTypeOf(s.learningLanguage, s.setting(s.pairSection, QStringLiteral("TestType")));
    // Only a Chinese learning language reads and checks the Chinese font.
    if (s.chineseLearning) {
        s.chineseFontName = s.machineValue(QStringLiteral("ChineseFont"));
        chineseFontCheck();
    }
    updateTestTypeMarks();

    // 9, 10. The grid; a new window has no counts yet.
    if (s.menuRefreshNeeded || !m_counted) {
        // When the session asks for a refresh or this window has not counted yet, the names, grid,
        // captions and counts are all rebuilt.
        fillTableNames();
        formatGrid();
        loadCaptions();
        countWords();
        // countWords ends the program over a missing table; menuRefreshNeeded is then left as it
        // was and no ticks are drawn.
        if (m_ending)
            return;
        s.menuRefreshNeeded = false;
    }
    // Ticks are redrawn from the stored counts even when nothing was recounted.
    setTicks();
}

void FrmMenu::chineseFontCheck()
{
    // A font chosen from the installed families is saved for the whole machine and used at once.
    const QString font = chineseFontChoice(m_services.chineseFontFamilies(m_session));
    if (!font.isEmpty()) {
        m_session.saveMachineValue(QStringLiteral("ChineseFont"), font);
        m_session.chineseFontName = font;
        return;
    }
    // With no font found, the question window appears unless the user's ChineseFont setting is
    // "1".
    if (m_session.setting(m_session.userSection(QStringLiteral("general")),
                          QStringLiteral("ChineseFont"))
        != Yes) {
        frmAsk question(m_session, this);
        question.exec();
    }
}

// Runs once per opening, after the first show. It returns early when the window was hidden,
// already laid out or the program is ending before the queued call ran.
void FrmMenu::firstLayout()
{
    m_layoutQueued = false;
    if (m_laidOut || !isVisible() || m_ending)
        return;
    m_laidOut = true;
    Session &s = m_session;

    // 2. Automatic update checks.
    m_updateChecksOn = s.machineValue(s.primaryLanguage + QStringLiteral("\\Updates")).trimmed()
        != QLatin1String("0");

    // 3. Buttons from the grid; the Chinese interface font.
    setButtonCaptions();
    // Compares the first seven letters without case, so "ChineseT" counts as Chinese; the
    // session's specialFont flag must also be set.
    if (s.primaryLanguage.left(7).toLower() == QLatin1String("chinese") && s.specialFont)
        SpecialFontRules::apply(this, s);

    // 4. Automatic shuffle.
    showAutoShuffle(s.setting(s.pairSubSection(QStringLiteral("Testing")),
                              QStringLiteral("AutoShuffle"), QStringLiteral("0"))
                    == Yes);

    // 5. Start-up tips.
    if (s.setting(s.userSection(QStringLiteral("general")), QStringLiteral("ShowTips"),
                  QStringLiteral("1"))
            == Yes
        && tipsLanguage(s.primaryLanguage)) {
        // The tips window is modal; while it runs the learner can close this window or end the
        // program, hence the check after it.
        s.openedFrom = QStringLiteral("menu");
        frmTip tips(s, m_dialogs, this);
        tips.exec();
    }
    // Nothing more is done for a window that is closing or a program that is ending.
    if (m_ending || !isVisible())
        return;

    // 6, 7.
    ui->CmdClose_0->setEnabled(true);
    ui->CmdClose_1->setEnabled(true);
    // A read-only installation is updated by the system's package manager.
    if (m_updateChecksOn && !s.installationReadOnly()
        && FileUtils::programFolderWritable(s, m_dialogs, false))
        automaticUpdateCheck();

    // 8, 9.
    showLanguagePair();
    ui->lblTestType->setText(testTypeLabel(s, s.testType));
    s.openedFrom.clear();

    // An activation that came before m_laidOut was set was turned away by activated's guard, so it
    // is repeated here when this window is already active.
    if (isActiveWindow())
        activated();
    // AppWindows listens for this to report the start-up moment when its benchmark variable is
    // set.
    emit layoutDone();
}

void FrmMenu::showAutoShuffle(bool on)
{
    ui->lblShuffle->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
}

void FrmMenu::showLanguagePair()
{
    ui->lblLanguage->setText(pairLabel(m_session));
}

void FrmMenu::automaticUpdateCheck()
{
    // The machine values of update checks live under the primary language, as "<language>\Updates"
    // and so on.
    const QString key = m_session.primaryLanguage + QLatin1Char('\\');
    if (!updateCheckDue(m_session.machineValue(key + QStringLiteral("Updates")),
                        m_session.machineValue(key + QStringLiteral("UpdateInterval")),
                        m_session.machineValue(key + QStringLiteral("LastUpdate")),
                        m_services.today()))
        return;
    // The "autoupdate" origin makes the UpdateCheck opener run the check unseen rather than modal.
    m_session.openedFrom = QStringLiteral("autoupdate");
    m_windows.open(MenuWindow::UpdateCheck, *this);
}

void FrmMenu::activated()
{
    // m_activating stops re-entry: captions and counts can show error dialogs, whose closing
    // activates this window again. Each return below clears the flag again.
    if (!m_laidOut || m_activating || m_closing || m_ending || !isVisible())
        return;
    m_activating = true;
    Session &s = m_session;

    // 2. Back from the options window.
    if (s.openedFrom == QLatin1String("options")) {
        s.openedFrom.clear();
        m_activating = false;
        return;
    }

    // 3 – 6. Captions and counts.
    s.phraseCategory = false;
    // Captions are not reloaded while the session's userDataReset flag is set.
    if (!s.userDataReset)
        loadCaptions();
    if (s.menuRefreshNeeded) {
        countWords();
        // A missing table ended the program during counting; ticks are not redrawn.
        if (m_ending) {
            m_activating = false;
            return;
        }
        setTicks();
    }
    // Cleared on every completed activation, so a refresh request is served at most once.
    s.menuRefreshNeeded = false;

    // 7, 8.
    updateCheckForUpdatesEntry();
    autoShuffle();
    m_activating = false;
}

// Hides the update entry for a learner who cannot write in the program folder, but keeps it in a
// read-only installation.
void FrmMenu::updateCheckForUpdatesEntry()
{
    // Updating writes in the program folder; a learner who cannot write there cannot update. In a
    // read-only installation the check says who updates the program.
    ui->mnuCheckForUpdates->setVisible(
        m_session.installationReadOnly()
        || FileUtils::programFolderWritable(m_session, m_dialogs, false));
}

void FrmMenu::autoShuffle()
{
    Session &s = m_session;
    // Only the return from a test, with a category set, can shuffle.
    if (s.openedFrom != QLatin1String("test") || s.currentCategory.isEmpty())
        return;
    // A test ends once; later activations (after a message, another window) do not shuffle again.
    s.openedFrom.clear();
    // Checked after openedFrom is cleared, so with AutoShuffle off the test's return is still
    // consumed.
    if (s.setting(s.pairSubSection(QStringLiteral("Testing")), QStringLiteral("AutoShuffle"),
                  QStringLiteral("0"))
        != Yes)
        return;
    try {
        // Shuffles the table of the category just tested; a failure is reported once.
        CategoryTable(s, s.currentCategory).shuffle();
    } catch (const dbf::Error &e) {
        reportOnce(e.message());
    }
}

// ---- the grid

void FrmMenu::formatGrid()
{
    // Count + 1 rows, row 0 holding the headings, and five columns: the category name, three
    // counts and the tick.
    QTableWidget *grid = ui->FlxSubjects;
    grid->setRowCount(L::Count + 1);
    grid->setColumnCount(5);
    for (int row = 0; row <= L::Count; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Existing items are kept, so a later call, from load, keeps their texts and colours.
            if (grid->item(row, column))
                continue;
            auto *item = new QTableWidgetItem; // owned by the grid
            item->setTextAlignment(column == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                               : Qt::Alignment(Qt::AlignCenter));
            item->setBackground(White);
            if (row == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                // The heading row is bold on the button colour so it reads as a header.
                item->setBackground(palette().button());
            }
            grid->setItem(row, column, item);
        }
    }
    // 2000 twips for names, 1100 for the counts, 700 for the tick; loadCaptions widens the count
    // columns later as the headings need.
    grid->setColumnWidth(0, twips(2000));
    for (int column = 1; column < 5; ++column)
        grid->setColumnWidth(column, twips(column == 4 ? 700 : 1100));
    // Rows are at least as tall as a category button wants, so the buttons laid over the first
    // column fit their cells; 6 pixels pad the text height.
    const int rowHeight
        = qMax(categoryButton(0)->sizeHint().height(), grid->fontMetrics().height() + 6);
    for (int row = 0; row <= L::Count; ++row)
        grid->setRowHeight(row, rowHeight);
    // The grid takes exactly the size of its rows and columns plus its frame, so it shows no
    // scroll bars.
    grid->setFixedSize(grid->horizontalHeader()->length() + 2 * grid->frameWidth(),
                       grid->verticalHeader()->length() + 2 * grid->frameWidth());
    placeCategoryButtons();
}

void FrmMenu::placeCategoryButtons()
{
    QTableWidget *grid = ui->FlxSubjects;
    QWidget *holder = grid->parentWidget();
    for (int index = 0; index < m_categoryButtons.size(); ++index) {
        // Category index i lies on row i + 1, below the headings.
        const QRect cell = grid->visualItemRect(grid->item(index + 1, 0));
        QPushButton *button = m_categoryButtons[index];
        // The cell's rectangle is in viewport coordinates and is mapped into the grid's parent,
        // where the buttons live.
        button->setGeometry(QRect(grid->viewport()->mapTo(holder, cell.topLeft()), cell.size()));
        // Raised so the grid, their sibling, never covers them.
        button->raise();
    }
}

void FrmMenu::fillTableNames()
{
    // List1 holds the table file names in button order; countWords reads the name at a category's
    // index.
    ui->List1->clear();
    ui->List1->addItems(TableNames);
}

void FrmMenu::loadCaptions()
{
    QTableWidget *grid = ui->FlxSubjects;
    QStringList names;
    try {
        // On a read failure every listed category falls back to its default name, and the error is
        // reported once.
        names = CatsTable(m_session).names();
    } catch (const dbf::Error &e) {
        reportOnce(e.message());
        for (int index = 1; index <= L::ListedCount; ++index)
            names << L::catsDefault(L::byIndex(index), L::NamesRecord);
    }
    for (int row = 1; row <= L::ListedCount; ++row)
        grid->item(row, 0)->setText(names.value(row - 1).trimmed());
    // The Hot list row takes its name from the interface texts rather than from the category list.
    grid->item(L::HotList, 0)->setText(m_session.text(L::HotListTextId));
    // Interface text numbers of the four count and tick headings, in column order.
    const int headings[] = { 292, 181, 45, 67 };
    QStringList columnNames { QString() };
    for (int column = 1; column < 5; ++column) {
        grid->item(0, column)->setText(m_session.text(headings[column - 1]));
        columnNames << grid->item(0, column)->text();
    }
    // The first row shows the headings; the hidden header carries them too, so that a screen
    // reader names a cell's column by its heading rather than by its number.
    grid->setHorizontalHeaderLabels(columnNames);
    // Wide enough for the heading and for a count of five digits.
    const QFontMetrics metrics(grid->item(0, 1)->font());
    // Each column is as wide as its heading plus 12 pixels, but never narrower than 900 twips, or
    // 700 for the tick column: a heading of 80 pixels at 96 dots per inch gives max(92, 60) = 92
    // pixels.
    for (int column = 1; column < 5; ++column)
        grid->setColumnWidth(column,
                             qMax(metrics.horizontalAdvance(grid->item(0, column)->text()) + 12,
                                  twips(column == 4 ? 700 : 900)));
    // The grid's width follows the new columns, keeping it free of a horizontal scroll bar.
    grid->setFixedWidth(grid->horizontalHeader()->length() + 2 * grid->frameWidth());
    // The category buttons take the names just loaded.
    setButtonCaptions();
}

void FrmMenu::setButtonCaptions()
{
    for (int index = 0; index < L::Count; ++index) {
        QPushButton *button = categoryButton(index);
        // The buttons keep at least the first column's default width of 2000 twips.
        button->setMinimumWidth(twips(2000));
        // A category's name is shown as written: an "&" in it is no Alt key.
        button->setText(ui->FlxSubjects->item(index + 1, 0)
                            ->text()
                            .replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

void FrmMenu::countWords()
{
    Session &s = m_session;
    // Refills the table names when they are not one per category.
    if (ui->List1->count() != L::Count)
        fillTableNames();
    qint64 words = 0;
    qint64 banked = 0;
    for (int index = 0; index < L::Count; ++index) {
        const CategoryTable table(s, ui->List1->item(index)->text());
        // A missing category table ends the program with code 1 after the message; m_ending is set
        // first, so load and activated stop once this returns.
        if (!table.exists()) {
            m_ending = true;
            s.messageOkOnly = true;
            m_dialogs.messageWindow(s,
                                    QDir::toNativeSeparators(table.path())
                                        + QStringLiteral(" is Missing, Unable to continue"));
            s.dialogAnswer = false;
            endProgram(1);
            return;
        }
        MainWindowLogic::Counts &row = m_counts[index];
        try {
            const CategoryTable::Counts counts = table.countWords();
            row = { counts.total, counts.banked, true };
            m_countErrors[index].clear();
        } catch (const dbf::Error &e) {
            row = { 0, 0, false };
            m_countErrors[index] = e.message();
            reportOnce(e.message());
        }
        QTableWidget *grid = ui->FlxSubjects;
        const auto cell
            = [&](int value) { return row.readable ? QString::number(value) : QString(); };
        grid->item(index + 1, 1)->setText(cell(row.words));
        grid->item(index + 1, 2)->setText(cell(row.notBanked()));
        grid->item(index + 1, 3)->setText(cell(row.banked));
        words += row.words;
        banked += row.banked;
    }
    // The meter: the maximum first, then the value; a maximum of 0 is refused by the meter,
    // which then shows 0%.
    ui->bar1->setMaxValue(float(words));
    ui->bar1->setCurrentValue(float(banked));
    // The percentage is rounded from the totals: 120 banked of 480 words gives 25%; with no words
    // it is 0, avoiding a division by zero.
    ui->bar1->setAccessibleDescription(QStringLiteral("%1% banked: %2 of %3 words")
                                           .arg(words > 0 ? qRound(100.0 * banked / words) : 0)
                                           .arg(banked)
                                           .arg(words));
    ui->lblTotalWords->setText(QString::number(words));
    ui->lblWordsBanked->setText(QString::number(banked));
    ui->lblWordsNotBanked->setText(QString::number(words - banked));
    // From now on load recounts only when the session asks.
    m_counted = true;
}

void FrmMenu::setTicks()
{
    // Drawn once and shared by every tick.
    static const QPixmap tick = picture(Picture::Tick);
    QTableWidget *grid = ui->FlxSubjects;
    for (int index = 0; index < L::Count; ++index) {
        const bool ticked = m_counts[index].allBanked();
        // A cell without a tick gives a null pointer.
        auto *picture = qobject_cast<QLabel *>(grid->cellWidget(index + 1, 4));
        if (!ticked) {
            if (picture)
                grid->removeCellWidget(index + 1, 4);
            continue;
        }
        // An existing tick is kept, so repeated calls never stack labels.
        if (!picture) {
            picture = new QLabel; // owned by the grid
            picture->setObjectName(QStringLiteral("imgTick_%1").arg(index));
            picture->setAlignment(Qt::AlignCenter);
            picture->setPixmap(tick);
            picture->setAccessibleName(QStringLiteral("All words banked"));
            // Clicks pass through the tick to its cell, which reports them to gridClicked.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            grid->setCellWidget(index + 1, 4, picture);
        }
    }
}

// ---- starting a test

void FrmMenu::categoryClicked(int index)
{
    // Ignores an index outside the category list.
    if (index < 0 || index >= L::Count)
        return;
    m_chosenCategory = index + 1;
    // The chosen category is saved so the next start chooses it again in windowStart.
    m_session.saveSetting(m_session.pairSubSection(QStringLiteral("categories")),
                          QStringLiteral("LastCategory"), QString::number(m_chosenCategory));
    m_session.currentCategory = categoryTag(index);
    // A button stands for column 0 of its row.
    startTest(0);
}

void FrmMenu::gridClicked(int /*row*/, int column)
{
    // The row is ignored: the test is for the category last chosen by a button.
    startTest(column);
}

void FrmMenu::startTest(int column)
{
    Session &s = m_session;
    // Each test starts its study time from zero.
    s.studySeconds = 0;
    // With no category chosen, the empty counts go to checkTestStart along with category 0.
    const MainWindowLogic::Counts counts
        = m_chosenCategory > 0 ? m_counts.value(m_chosenCategory - 1) : MainWindowLogic::Counts {};
    const TestStart check = checkTestStart(m_chosenCategory, column, counts);
    // These two refusals leave the session's current category as it was.
    if (check == TestStart::NoCategoryChosen || check == TestStart::NotFirstColumn) {
        message(refusalText(s, check));
        return;
    }

    const int index = m_chosenCategory - 1;
    s.currentCategoryTitle = ui->FlxSubjects->item(index + 1, 0)->text();
    s.currentCategory = categoryTag(index);
    s.currentCategoryIndex = m_chosenCategory;
    // An unreadable table shows the error kept by countWords rather than a refusal text.
    if (check == TestStart::Unreadable) {
        m_dialogs.error(QStringLiteral("Glossarion"), m_countErrors.value(index));
        return;
    }
    if (check != TestStart::Go) {
        message(refusalText(s, check));
        return;
    }

    // Ordinary categories take their kind and audio prefix from the layout defaults, overridden by
    // the category list when it can be read; an index beyond the lists read keeps the default. The
    // audio key is the tag followed by the trimmed prefix.
    if (m_chosenCategory != L::HotList) {
        const L::Category &category = L::byIndex(m_chosenCategory);
        L::Kind kind = category.kind;
        QString prefix = L::catsDefault(category, L::PrefixesRecord);
        try {
            const CatsTable::Contents cats = CatsTable(s).read();
            kind = cats.kinds.value(index, kind);
            prefix = cats.prefixes.value(index, prefix).trimmed();
        } catch (const dbf::Error &e) {
            reportOnce(e.message());
        }
        s.phraseCategory = kind == L::Kind::Phrase;
        s.categoryAudioKey = s.currentCategory + prefix;
    } else {
        // The Hot list has no audio key.
        s.categoryAudioKey.clear();
    }
    m_choiceColumn = MainWindowLogic::choiceColumn(s.testType);

    const MenuWindow window
        = s.testType == TypeAnswer ? MenuWindow::TypeAnswerTest : MenuWindow::ChoiceTest;
    // Without a test window the menu stays shown and the chosen row is not repainted.
    if (!m_windows.has(window)) {
        m_dialogs.information(QStringLiteral("Glossarion"),
                              QStringLiteral("The test windows are not part of this version of "
                                             "Glossarion yet."));
        return;
    }
    QTableWidget *grid = ui->FlxSubjects;
    // Every category row and column is repainted, the chosen row red and the rest white; the
    // heading row keeps its colour.
    for (int row = 1; row <= L::Count; ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->item(row, column)->setBackground(row == m_chosenCategory ? Red : White);
    // Hidden before the test opens; showEvent refreshes and activates it when a test window shows
    // it again.
    hide();
    m_windows.open(window, *this);
}

// ---- test type

void FrmMenu::setTestType(const QString &testType)
{
    // Kept only in the session; saveAndClose and languageManager write it to the settings.
    m_session.testType = testType;
    updateTestTypeMarks();
    ui->lblTestType->setText(testTypeLabel(m_session, testType));
}

void FrmMenu::updateTestTypeMarks()
{
    ui->mnuMultipleChoice->setChecked(m_session.testType == MultipleChoice);
    ui->mnuHearWord->setChecked(m_session.testType == HearWord);
    ui->mnuTypeAnswer->setChecked(m_session.testType == TypeAnswer);
}

// ---- other windows

bool FrmMenu::openWindow(MenuWindow window, Opening opening)
{
    // The false result lets callers such as resetBanked skip their follow-up work.
    if (!m_windows.has(window))
        return false;
    if (opening == Opening::Hide)
        hide();
    m_windows.open(window, *this);
    return true;
}

void FrmMenu::compare()
{
    if (!m_windows.has(MenuWindow::Compare))
        return;
    // Comparing needs a sound device; without one only text 177 is shown.
    if (!m_services.soundOutputPresent()) {
        message(m_session.text(177));
        return;
    }
    openWindow(MenuWindow::Compare, Opening::Hide);
}

void FrmMenu::checkForUpdates()
{
    if (!m_windows.has(MenuWindow::UpdateCheck))
        return;
    // The "askforupdate" origin, unlike "autoupdate", makes the opener run the modal check.
    m_session.openedFrom = QStringLiteral("askforupdate");
    if (!m_services.networkUp()) {
        m_dialogs.warning(QStringLiteral("Glossarion Update Check"),
                          QStringLiteral("Unanable to contact Glossarion Website. Please check "
                                         "your internet connection"));
        return;
    }
    // Cleared before the modal check so that only a start during this check closes the window
    // afterwards.
    m_session.updateStarted = false;
    openWindow(MenuWindow::UpdateCheck, Opening::Modal);
    if (m_session.updateStarted)
        saveAndClose();
}

void FrmMenu::languageManager()
{
    if (!m_windows.has(MenuWindow::LanguageManager))
        return;
    m_session.openedFrom = QStringLiteral("menu");
    // The test type is saved here because this path does not go through saveAndClose.
    m_session.saveSetting(m_session.pairSection, QStringLiteral("TestType"), m_session.testType);
    closeOtherWindows();
    // The manager is shown before this window closes, so that the program never runs out of
    // windows in between.
    m_windows.open(MenuWindow::LanguageManager, *this);
    // m_closing lets closeEvent accept the close; m_laidOut and m_started are cleared so a later
    // showing of this window runs the whole start again.
    m_closing = true;
    m_laidOut = false;
    m_started = false;
    close();
    m_closing = false;
}

void FrmMenu::resetBanked()
{
    // Without an opener nothing happens; otherwise, once the modal window returns, the activation
    // steps run so the grid reflects any refresh the window asked for.
    if (!openWindow(MenuWindow::ResetBanked, Opening::Modal))
        return;
    m_session.pendingAction = QStringLiteral("reset");
    activated();
}

void FrmMenu::shuffleWords()
{
    if (!m_windows.has(MenuWindow::ResetBanked))
        return;
    // Set before opening, so the reset window runs in its shuffle mode.
    m_session.pendingAction = QStringLiteral("shuffle");
    openWindow(MenuWindow::ResetBanked, Opening::Modal);
}

void FrmMenu::reinitialise()
{
    Session &s = m_session;
    s.messageOkOnly = false;
    // Nothing is reset unless the learner agrees to the question.
    if (!m_dialogs.messageWindow(s, reinitialiseQuestion(s)))
        return;
    const UserDataReset::Result result = UserDataReset::run(s);
    if (!result.done) {
        m_dialogs.error(QStringLiteral("Glossarion"), result.problem);
        // Tables that were replaced show new counts.
        if (!result.replaced.isEmpty()) {
            s.menuRefreshNeeded = true;
            activated();
        }
        return;
    }
    s.messageOkOnly = true;
    m_dialogs.messageWindow(s, s.text(324));
    s.dialogAnswer = false;
    // After a full reset the window closes like the Close button.
    saveAndClose();
}

// ---- closing

void FrmMenu::closeOtherWindows()
{
    // Closes every other visible top-level window, message boxes and study windows alike.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
}

void FrmMenu::saveAndClose(bool endProgram)
{
    // Repeated calls, for instance from the close box while already closing, do nothing.
    if (m_closing || m_ending)
        return;
    m_session.saveSetting(m_session.pairSection, QStringLiteral("TestType"), m_session.testType);
    // Lets closeEvent accept the close that follows; the flag is cleared again once the window has
    // closed.
    m_closing = true;
    closeOtherWindows();
    // The next show runs windowStart, load and firstLayout again.
    m_laidOut = false;
    m_started = false;
    close();
    m_closing = false;
    if (endProgram)
        m_services.endProgram(0);
}

void FrmMenu::endProgram(int exitCode)
{
    // Set first, so closeEvent, setVisible and activated stop their own work while the windows
    // close.
    m_ending = true;
    closeOtherWindows();
    // The base class's setVisible bypasses this window's own override and its start steps.
    QMainWindow::setVisible(false);
    m_services.endProgram(exitCode);
}

void FrmMenu::message(const QString &text)
{
    // An OK-only message; dialogAnswer is reset afterwards so no later caller reads this answer as
    // a yes.
    m_session.messageOkOnly = true;
    m_dialogs.messageWindow(m_session, text);
    m_session.dialogAnswer = false;
}

void FrmMenu::reportOnce(const QString &text)
{
    // Each distinct text is shown once for the life of the window, so an error repeated on every
    // activation appears a single time.
    if (m_reported.contains(text))
        return;
    m_reported.insert(text);
    m_dialogs.error(QStringLiteral("Glossarion"), text);
}
