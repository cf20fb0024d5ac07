/*
 * Runs the language manager. At start-up it either loads the default language without showing
 * anything, or builds and shows the list of languages. fillList turns adla.dbf into table rows
 * and, for installed languages, entries in the language box. A row's Install button prepares that
 * language; downloadNow fetches its package or goes straight to the kept archive; unpack installs
 * it through PackageUnpacker and reads the list again. m_installingRow, m_installStarted and the
 * install button list, kept row for row with the table, carry state between these steps.
 */
#include "languages/frmLanguages.h"

#include "controls/ProgressBar.h"
#include "core/LanguageList.h"
#include "core/dbf/DbfError.h"
#include "core/net/Downloader.h"
#include "core/session/DialogService.h"
#include "core/session/LanguageNames.h"
#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/WindowTexts.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmTip.h"
#include "core/util/NetworkState.h"
#include "core/util/WebAddresses.h"
#include "languages/InstallAddresses.h"
#include "languages/LanguagePackages.h"
#include "languages/frmUninstall.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>

namespace {

// The entry of the language box that an installed row stands for.
constexpr int PairRole = Qt::UserRole + 1;

// Quotes the button's name in the progress line asking the learner to click "Download Now".
const QChar Quote = QLatin1Char('"');

// The most a language package and a font may have: far beyond any real one, but a server that
// sends more is stopped there.
constexpr qint64 MaximumPackageBytes = 2LL * 1024 * 1024 * 1024;
// 2 GiB is 2,147,483,648 bytes and 64 MiB is 67,108,864 bytes; both are given to the downloaders
// in ensureWindow.
constexpr qint64 MaximumFontBytes = 64LL * 1024 * 1024;

// 15 twips to the pixel at 96 DPI.
int pixels(int twips)
{
    // Integer division drops the remainder: 2200 twips give 146 pixels, and 1000 give 66.
    return twips / 15;
}

// Simplified Chinese is tried before Traditional. The first family of the first writing system
// that has any is written to `family`, which is left untouched when neither has one.
bool chineseFontPresent(QString &family)
{
    for (const auto system :
         { QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese }) {
        const QStringList families = QFontDatabase::families(system);
        if (!families.isEmpty()) {
            family = families.first();
            return true;
        }
    }
    return false;
}

} // namespace

frmLanguages::frmLanguages(Session &session, DialogService &dialogs, Services services,
                           QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmLanguages"));
    setWindowTitle(QStringLiteral("Glossarion Language Manager"));
    setAttribute(Qt::WA_QuitOnClose, true);
    // Each service left empty gets its working default here, so the rest of the class calls
    // chineseFont and fontAdded and uses fontFolder without checking them.
    if (!m_services.chineseFont)
        m_services.chineseFont = chineseFontPresent;
    if (m_services.fontFolder.isEmpty())
        m_services.fontFolder
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/fonts");
    // fc-cache is started and not waited for, so the font may not yet be known when the install
    // finishes.
    if (!m_services.fontAdded)
        m_services.fontAdded = [](const QString &) {
            // The new font becomes known to every program once the font cache is refreshed.
            QProcess::startDetached(QStringLiteral("fc-cache"), { QStringLiteral("-f") });
        };
}

frmLanguages::~frmLanguages() = default;

void frmLanguages::ensureWindow()
{
    // Most starts load the default language at once and never show the list: the controls and
    // the downloaders are made only when the window is needed.
    if (m_downloader)
        return;
    m_downloader = std::make_unique<Downloader>();
    m_fontDownloader = std::make_unique<Downloader>();
    // A package streams to disk; a transfer that stalls, runs past its deadline or grows past
    // what any package or font is, is given up.
    const Downloader::Limits limits = Downloader::Limits::fromSettings(
        m_session.machineValue(QStringLiteral("DownloadStallSeconds")),
        m_session.machineValue(QStringLiteral("DownloadDeadlineMinutes")));
    // Both downloaders get the same stall and deadline limits. A timeout from the services applies
    // only when it is positive.
    for (Downloader *downloader : { m_downloader.get(), m_fontDownloader.get() }) {
        downloader->setLimits(limits);
        if (m_services.downloadTimeout > 0)
            downloader->setTimeout(m_services.downloadTimeout);
    }
    m_downloader->setMaximumSize(MaximumPackageBytes);
    m_fontDownloader->setMaximumSize(MaximumFontBytes);
    buildWindow();

    // A server that gives no total leaves the bar as it was.
    connect(m_downloader.get(), &Downloader::progress, this, [this](qint64 received, qint64 total) {
        if (total > 0) {
            Bar1->setMaxValue(float(total));
            Bar1->setCurrentValue(float(received));
        }
    });
    // The finished file is the download in the temporary folder; unpack treats it as the package
    // to check and install.
    connect(m_downloader.get(), &Downloader::finished, this, [this](const QString &file) {
        m_packagePresent = true;
        unpack(file);
    });
    // The reason is listed before failure adds its own lines and shows Manual Download.
    connect(m_downloader.get(), &Downloader::failed, this, [this](const QString &reason) {
        list(QStringLiteral("... ") + reason);
        failure();
    });
    // A finished font is handed to fontAdded; the language install does not wait for it.
    connect(m_fontDownloader.get(), &Downloader::finished, this,
            [this](const QString &file) { m_services.fontAdded(file); });
}

void frmLanguages::buildWindow()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *layout = new QGridLayout(central);

    // Column 2 holds the tick of an installed row or the Install button of any other row; column 3
    // holds the package size.
    flx1 = new QTableWidget(0, 4, central);
    flx1->setObjectName(QStringLiteral("flx1"));
    flx1->setHorizontalHeaderLabels({ QString(), QStringLiteral("Language"),
                                      QStringLiteral("Installed"), QStringLiteral("Size") });
    const int widths[] = { 1000, 2200, 1200, 1200 };
    for (int column = 0; column < 4; ++column)
        flx1->setColumnWidth(column, pixels(widths[column]));
    flx1->verticalHeader()->hide();
    flx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flx1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid; the arrow keys move within it.
    flx1->setTabKeyNavigation(false);
    flx1->setAccessibleName(QStringLiteral("Languages"));
    // The table is kept wide enough for all four columns: (1000 + 2200 + 1200 + 1200) / 15 = 373
    // pixels, plus 30.
    flx1->setMinimumWidth(pixels(1000 + 2200 + 1200 + 1200) + 30);
    layout->addWidget(flx1, 0, 0, 8, 1);

    lblInstalLanguage = new QLabel(central);
    lblInstalLanguage->setObjectName(QStringLiteral("lblInstalLanguage"));
    lblInstalLanguage->hide();
    layout->addWidget(lblInstalLanguage, 0, 1, 1, 2);

    cmdDownload = new QPushButton(QStringLiteral("Download &Now"), central);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->setEnabled(false);
    layout->addWidget(cmdDownload, 1, 1, 1, 2);

    lstProgress = new QListWidget(central);
    lstProgress->setObjectName(QStringLiteral("lstProgress"));
    lstProgress->setAccessibleName(QStringLiteral("Progress"));
    layout->addWidget(lstProgress, 2, 1, 1, 2);

    // The notice is a child of the progress list, not part of the layout, so it is drawn inside
    // the list.
    lblProxy = new QLabel(lstProgress);
    lblProxy->setObjectName(QStringLiteral("lblProxy"));
    lblProxy->setWordWrap(true);
    lblProxy->hide();

    Bar1 = new ProgressBar(central);
    Bar1->setObjectName(QStringLiteral("Bar1"));
    Bar1->hide();
    layout->addWidget(Bar1, 3, 1, 1, 2);

    cmdManualDownload = new QPushButton(QStringLiteral("&Manual Download"), central);
    cmdManualDownload->setObjectName(QStringLiteral("cmdManualDownload"));
    cmdManualDownload->hide();
    layout->addWidget(cmdManualDownload, 4, 1, 1, 2);

    lblURL = new QLabel(central);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblURL->setTextFormat(Qt::RichText); // the address as a link
    layout->addWidget(lblURL, 5, 1, 1, 2);

    cmbLanguage = new QComboBox(central);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    cmbLanguage->setAccessibleName(QStringLiteral("Language"));
    layout->addWidget(cmbLanguage, 6, 1, 1, 2);

    chkDefault = new QCheckBox(QStringLiteral("&Autoload"), central);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    layout->addWidget(chkDefault, 7, 1);
    cmdContinue = new QPushButton(QStringLiteral("&Load Test"), central);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    layout->addWidget(cmdContinue, 7, 2);

    cmdExit = new QPushButton(QStringLiteral("E&xit"), central);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    layout->addWidget(cmdExit, 8, 2);

    QMenu *mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuUninstall = mnuFile->addAction(QStringLiteral("&Uninstall Language"));
    mnuUninstall->setObjectName(QStringLiteral("mnuUninstall"));
    mnuUninstall->setVisible(false); // shown while a language is installed
    QAction *mnuClose = mnuFile->addAction(QStringLiteral("&Close"));
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    QMenu *mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction *mnuContents = mnuHelp->addAction(QStringLiteral("&Contents"));
    mnuContents->setObjectName(QStringLiteral("mnuContents"));
    mnuCheckforupdates = mnuHelp->addAction(QStringLiteral("Check for updates"));
    mnuCheckforupdates->setObjectName(QStringLiteral("mnuCheckforupdates"));
    // Enabled only when a checkForUpdates service was given.
    mnuCheckforupdates->setEnabled(bool(m_services.checkForUpdates));
    QAction *mnuWebsite = mnuHelp->addAction(QStringLiteral("&Glossarion Website"));
    mnuWebsite->setObjectName(QStringLiteral("mnuWebsite"));
    QAction *mnuAbout = mnuHelp->addAction(QStringLiteral("&About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    // A click or Enter on a row chooses its language; a double click loads it.
    connect(flx1, &QTableWidget::cellClicked, this, [this](int row) { chooseRow(row); });
    connect(flx1, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { chooseRow(index.row()); });
    // Only an installed row yields a pair, so a double click on any other row loads nothing.
    connect(flx1, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (chooseRow(row) && cmdContinue->isEnabled())
            loadTest();
    });
    connect(cmdDownload, &QPushButton::clicked, this, &frmLanguages::downloadNow);
    connect(cmdContinue, &QPushButton::clicked, this, &frmLanguages::loadTest);
    connect(cmdExit, &QPushButton::clicked, this, &frmLanguages::exitManager);
    connect(mnuClose, &QAction::triggered, this, &frmLanguages::exitManager);
    connect(mnuCheckforupdates, &QAction::triggered, this, &frmLanguages::checkForUpdates);
    connect(mnuUninstall, &QAction::triggered, this, &frmLanguages::openUninstall);
    auto openLanguagePage
        = [this] { WebPages::openWebPage(InstallAddresses::languagePage(m_session)); };
    // The Manual Download button and the address link open the same page.
    connect(cmdManualDownload, &QPushButton::clicked, this, openLanguagePage);
    connect(lblURL, &QLabel::linkActivated, this, openLanguagePage);
    connect(mnuContents, &QAction::triggered, this, [this] { WebPages::help(m_session); });
    connect(mnuWebsite, &QAction::triggered, this,
            [this] { WebPages::openWebPage(WebAddresses::site(m_session)); });
    connect(mnuAbout, &QAction::triggered, this, [this] {
        // openedFrom is set only while the About window is open.
        m_session.openedFrom = QStringLiteral("frmLanguages");
        frmAbout about(m_session, this);
        about.exec();
        m_session.openedFrom.clear();
    });
    WindowTexts::showAsWritten(this);
    SpecialFontRules::install(this, m_session);
}

QString frmLanguages::adlaPath() const
{
    return m_session.programFile(QStringLiteral("ads/adla.dbf"));
}

QString frmLanguages::adlaWritePath() const
{
    return m_session.editableProgramFile(QStringLiteral("ads/adla.dbf"));
}

// In a read-only installation the learner's own program folder is made first, so the writability
// test has a folder to try.
bool frmLanguages::languagesInstallable() const
{
    const QString folder = m_session.programWriteFolder();
    if (m_session.installationReadOnly())
        QDir().mkpath(folder);
    return InstallationLayers::writable(folder);
}

QString frmLanguages::sizesPath() const
{
    return m_session.programFile(QStringLiteral("install/sizes.txt"));
}

QString frmLanguages::generalSection() const
{
    return m_session.userSection(QStringLiteral("general"));
}

// The name follows the session's learning language at call time: German gives
// <temp>/Germaninstall.zip. It must therefore be called while the language being installed is the
// session's.
QString frmLanguages::downloadedPackagePath() const
{
    return QDir::tempPath() + QLatin1Char('/') + m_session.learningLanguage
        + QStringLiteral("install.zip");
}

// Returns true only when the default language was loaded without the window. Otherwise the window
// is built, filled and shown, and false is returned.
bool frmLanguages::start()
{
    Session &s = m_session;
    s.ntClassOS = true;
    const QString languageSection = s.userSection(QStringLiteral("General\\language"));
    s.learningLanguage
        = LanguageNames::properCase(s.setting(languageSection, QStringLiteral("DefaultLanguage")));
    s.learningLanguageTitle = LanguageNames::displayName(s.learningLanguage);
    const bool useDefault
        = s.setting(languageSection, QStringLiteral("UseDefaultLanguage")) == QLatin1String("1");

    // A list that cannot be read counts the default as not installed, which leads to the window.
    bool defaultInstalled = false;
    try {
        for (const LanguageEntry &entry : LanguageList::read(adlaPath(), s.databaseKey))
            defaultInstalled = defaultInstalled
                || (entry.installed
                    && entry.folderName.compare(s.learningLanguage, Qt::CaseInsensitive) == 0);
    } catch (const dbf::Error &) { }

    // Autoload needs the default installed, a start other than the first, and UseDefaultLanguage
    // set to "1". Opening from the menu never autoloads.
    const bool autoload = defaultInstalled && !s.firstRun && useDefault;
    if (s.openedFrom != QLatin1String("menu")) {
        s.openedFrom = QStringLiteral("install1");
        if (!s.learningLanguage.isEmpty() && autoload) {
            s.autoLoadedLanguage = true;
            // A load that fails falls through to showing the list.
            if (m_services.loadLanguage && m_services.loadLanguage(s.learningLanguage, autoload))
                return true;
        }
    }
    ensureWindow();
    showProxyNotice();
    chkDefault->setChecked(autoload);

    // The list is shown: whatever the learner loads from it is loaded by its name.
    s.autoLoadedLanguage = false;

    fillList();
    for (int i = 0; i < cmbLanguage->count(); ++i) {
        QString text = cmbLanguage->itemText(i);
        // The pair is cut down to the language for the comparison: "English-German" and
        // "German-English" both become "German".
        text.remove(QStringLiteral("-English")).remove(QStringLiteral("English-"));
        if (text.compare(s.learningLanguageTitle, Qt::CaseInsensitive) == 0) {
            cmbLanguage->setCurrentIndex(i);
            break;
        }
    }

    // The write layer's install folder is made before the sizes file is seeded.
    QDir().mkpath(s.programWritePath(QStringLiteral("install")));
    PackageSizes::ensureFile(sizesPath());
    const QString page = InstallAddresses::languagePage(s);
    // The address is HTML-escaped because the label shows rich text.
    lblURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
    lblURL->setToolTip(page);
    show();
    return false;
}

void frmLanguages::focusLanguageList()
{
    ensureWindow();
    cmbLanguage->setFocus();
    if (isVisible())
        cmbLanguage->showPopup();
}

void frmLanguages::showProxyNotice()
{
    // An empty host hides the notice; otherwise the notice names the manual download page.
    m_proxyHost = InstallAddresses::proxyHost(m_session);
    if (m_proxyHost.isEmpty()) {
        lblProxy->hide();
        return;
    }
    lblProxy->setText(
        QStringLiteral("\nYou appear to be behind a proxy server which may cause problems "
                       "downloading here. If this is the case you can also download and install "
                       "languages manually from ")
        + InstallAddresses::manualDownloadPage(m_session)
        + QStringLiteral("\n\nHit F1 for more help"));
    lblProxy->show();
    m_session.saveSetting(generalSection(), QStringLiteral("ProxyWarned"), QString());
}

void frmLanguages::fillList()
{
    Session &s = m_session;
    // Everything is rebuilt from adla.dbf. A read error is added to the progress list and leaves
    // the table empty.
    flx1->setRowCount(0);
    cmbLanguage->clear();
    m_installButtons.clear();
    m_anyInstalled = false;
    QList<LanguageEntry> languages;
    try {
        languages = LanguageList::read(adlaPath(), s.databaseKey);
    } catch (const dbf::Error &e) {
        list(e.message());
    }
    const QIcon tick = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (const LanguageEntry &entry : languages) {
        // The session's primary language gets no row.
        if (entry.folderName.compare(s.primaryLanguage, Qt::CaseInsensitive) == 0)
            continue;
        const int row = flx1->rowCount();
        flx1->insertRow(row);
        const QString title
            = LanguageNames::displayName(LanguageNames::properCase(entry.folderName));
        flx1->setItem(row, 0, new QTableWidgetItem());
        flx1->setItem(row, 1, new QTableWidgetItem(title));
        flx1->setItem(row, 2, new QTableWidgetItem());
        flx1->setItem(row, 3, new QTableWidgetItem());
        bool installed = entry.installed;
        if (installed) {
            // An empty order marker names the pair "English-German"; a set one names it
            // "German-English".
            cmbLanguage->addItem(entry.orderMarker.isEmpty() ? QStringLiteral("English-") + title
                                                             : title + QStringLiteral("-English"));
        } else if (s.machineValue(s.primaryLanguage + QLatin1Char('\\') + entry.folderName)
                   == QLatin1String("1")) {
            // A language that the machine value marks installed is listed by its title alone, and
            // its record in the learner's copy of the list is marked installed.
            cmbLanguage->addItem(title);
            LanguageRecords::markInstalled(adlaWritePath(), s.databaseKey, entry.folderName);
            installed = true;
        }
        if (installed) {
            // The row knows its entry in the language box, for a click on it.
            flx1->item(row, 1)->setData(PairRole, cmbLanguage->itemText(cmbLanguage->count() - 1));
            flx1->item(row, 2)->setIcon(tick);
            flx1->item(row, 2)->setData(Qt::UserRole, true);
            // The tick has no text of its own: a screen reader says what it means.
            flx1->item(row, 2)->setData(Qt::AccessibleTextRole, QStringLiteral("Installed"));
            m_anyInstalled = true;
            // m_installButtons has one entry per row, null for installed rows, so showSizes and
            // chooseRow can index it by row.
            m_installButtons << nullptr;
            continue;
        }
        // The view shows the widgets of its cells itself, so an installed row has no button.
        auto *button = new QPushButton(QStringLiteral("Install"));
        button->setObjectName(QStringLiteral("cmdInstal"));
        button->setProperty("row", row);
        button->setAccessibleName(QStringLiteral("Install ") + title);
        // The view does not show its cell widgets to screen readers: the cell names the button
        // that the keyboard reaches from the row (Enter on it gives the button the focus).
        flx1->item(row, 2)->setData(Qt::AccessibleTextRole, QStringLiteral("Install"));
        // The row is captured by value. fillList rebuilds every row and button together, so a
        // captured row matches the current table.
        connect(button, &QPushButton::clicked, this, [this, row] { install(row); });
        flx1->setCellWidget(row, 2, button);
        m_installButtons << button;
    }
    // Load, Autoload and the box are usable only when some language is installed.
    const bool any = cmbLanguage->count() > 0;
    cmbLanguage->setEnabled(any);
    cmdContinue->setEnabled(any);
    chkDefault->setEnabled(any);
    if (any && cmbLanguage->currentIndex() < 0)
        cmbLanguage->setCurrentIndex(0);
    showSizes();
}

void frmLanguages::showSizes()
{
    for (int row = 0; row < m_installButtons.size(); ++row) {
        QPushButton *button = m_installButtons[row];
        if (!button)
            continue;
        // The row's display title is turned back into a folder name for the sizes lookup.
        const QString language = LanguageNames::folderName(flx1->item(row, 1)->text());
        const QString size = PackageSizes::size(sizesPath(), language);
        QTableWidgetItem *item = flx1->item(row, 3);
        // A language without a size in the file reads "Coming Soon" in 8-point type, and its
        // button stays disabled.
        if (size.isEmpty()) {
            item->setText(QStringLiteral("Coming Soon"));
            QFont font = item->font();
            font.setPointSize(8);
            item->setFont(font);
            button->setEnabled(false);
        } else {
            item->setText(size + QStringLiteral(" MB"));
            button->setEnabled(true);
        }
    }
    // Uninstall is offered only when fillList found an installed language.
    mnuUninstall->setVisible(m_anyInstalled);
}

void frmLanguages::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Sizes are refreshed on every show.
    showSizes();
    // The first tip is shown at most once per window, and only while Tip1 is not "1". It is queued
    // so that it opens after the window is on screen.
    if (m_session.ntClassOS && languagesInstallable()
        && m_session.setting(generalSection(), QStringLiteral("Tip1")) != QLatin1String("1")
        && !m_tipShown) {
        m_tipShown = true;
        m_session.openedFrom = QStringLiteral("install1");
        QMetaObject::invokeMethod(
            this,
            [this] {
                frmTip tip(m_session, m_dialogs, this);
                tip.exec();
                m_session.saveSetting(generalSection(), QStringLiteral("Tip1"),
                                      QStringLiteral("1"));
            },
            Qt::QueuedConnection);
    }
}

void frmLanguages::install(int row)
{
    Session &s = m_session;
    // The notice only informs; the install goes on either way.
    if (!languagesInstallable())
        m_dialogs.information(QStringLiteral("Install Language"),
                              QStringLiteral("Please note that if you are not an administrator of "
                                             "this PC you will not be able to install languages"));
    // A download under way belongs to the language chosen before.
    m_downloader->cancel();
    m_installingRow = row;
    cmdManualDownload->hide();
    lblProxy->hide();
    s.learningLanguage = LanguageNames::folderName(flx1->item(row, 1)->text());
    s.learningLanguageTitle = LanguageNames::displayName(s.learningLanguage);

    // Every install flag is reset, so a previous language's download or font state does not carry
    // over.
    m_installStarted = false;
    m_packagePresent = false;
    m_fontInstalled = false;
    lstProgress->clear();
    s.chineseLearning = LanguageNames::isChinese(s.learningLanguage);
    lblInstalLanguage->setText(flx1->item(row, 1)->text());
    lblInstalLanguage->show();

    // The unpacker here serves only to name the kept archive's path.
    const PackageUnpacker unpacker(s.programWriteFolder(), s.installWriteRoot());
    // With a kept archive, the button continues from it. Without one, the module's UserData, ads
    // and db folders and the audio folder are made ahead of the download.
    if (QFileInfo::exists(unpacker.keptArchive(s.learningLanguage))) {
        m_packagePresent = true;
        list(QStringLiteral(". Setup file already downloaded"));
        list(QStringLiteral(".. Click button above to continue"));
        cmdDownload->setText(QStringLiteral("Continue Installation"));
    } else {
        cmdDownload->setText(QStringLiteral("Download Now"));
        list(QStringLiteral(".. Click ") + Quote + QStringLiteral("Download Now") + Quote
             + QStringLiteral(" to continue"));
        QDir().mkpath(s.installWriteRoot() + QStringLiteral("/audio/") + s.learningLanguage);
        for (const char *folder : { "UserData", "ads", "db" })
            QDir().mkpath(s.programWriteFolder() + QLatin1Char('/') + s.learningLanguage
                          + QLatin1Char('/') + QLatin1String(folder));
    }
    cmdDownload->setEnabled(true);
    cmdDownload->setFocus();
    // A single installed pair is also chosen; no pairs leaves the box disabled.
    if (cmbLanguage->count() == 0)
        cmbLanguage->setEnabled(false);
    else if (cmbLanguage->count() == 1) {
        cmbLanguage->setEnabled(true);
        cmbLanguage->setCurrentIndex(0);
    }
    // The second tip is shown modally once, with the button's current text as the pending action.
    if (s.setting(generalSection(), QStringLiteral("Tip2")) != QLatin1String("1")) {
        s.openedFrom = QStringLiteral("install2");
        s.pendingAction = cmdDownload->text();
        frmTip tip(s, m_dialogs, this);
        tip.exec();
        s.saveSetting(generalSection(), QStringLiteral("Tip2"), QStringLiteral("1"));
    }
}

void frmLanguages::downloadNow()
{
    // Ignored while an unpack is under way, while a download runs, or after an install has
    // finished and cleared the row.
    if (m_installStarted || m_downloader->isRunning() || m_installingRow < 0)
        return;
    cmdManualDownload->hide();
    lstProgress->clear();
    m_chineseInstall = LanguageNames::isChinese(m_session.learningLanguage);
    const PackageUnpacker unpacker(m_session.programWriteFolder(), m_session.installWriteRoot());
    // A kept archive is installed at once, without a download.
    if (QFileInfo::exists(unpacker.keptArchive(m_session.learningLanguage))) {
        unpack(QString());
        return;
    }
    list(QStringLiteral("...Downloading setup file - Please wait"));
    // The download's progress shows on the window's progress bar.
    Bar1->setCurrentValue(0);
    Bar1->show();
    m_downloader->start(InstallAddresses::packageUrl(m_session, m_session.learningLanguage),
                        downloadedPackagePath());
}

void frmLanguages::unpack(const QString &downloadedPackage)
{
    Session &s = m_session;
    const QString language = s.learningLanguage;
    // Fields 2 and 7 are set in the learner's copy of the list before anything is unpacked.
    LanguageRecords::markUnpackStarted(adlaWritePath(), s.databaseKey, language);
    m_installStarted = true;
    chkDefault->setEnabled(true);

    PackageUnpacker unpacker(s.programWriteFolder(), s.installWriteRoot());
    const bool present = downloadedPackage.isEmpty()
        ? QFileInfo::exists(unpacker.keptArchive(language))
        : QFileInfo::exists(downloadedPackage);
    // Without the file, failure shows the connection lines and Manual Download.
    if (!present) {
        failure();
        return;
    }
    list(QStringLiteral("... Download Complete"));
    // The Chinese font is seen to before the package is unpacked.
    if (m_chineseInstall)
        chineseFontStep();

    unpacker.onLine = [this](const QString &line) { list(line); };
    unpacker.onAudioStart = [this](int maximum) {
        Bar1->show();
        // The bar needs a range above zero: a single archive gives a maximum of 0, which is raised
        // to 1.
        Bar1->setMaxValue(float(std::max(maximum, 1)));
    };
    unpacker.onAudioProgress = [this](int index) { Bar1->setCurrentValue(float(index)); };
    const PackageUnpacker::Result result = unpacker.unpack(language, downloadedPackage);
    // The temporary download is removed whatever the result.
    if (!downloadedPackage.isEmpty())
        QFile::remove(downloadedPackage);
    if (result != PackageUnpacker::Result::Installed) {
        // Only a missing or damaged package gets the connection lines and Manual Download; admin
        // and word failures keep the unpacker's own message.
        if (result == PackageUnpacker::Result::PackageDamaged
            || result == PackageUnpacker::Result::PackageMissing)
            failure();
        m_installStarted = false;
        Bar1->hide();
        emit installEnded(false);
        return;
    }

    LanguageRecords::markInstalled(adlaWritePath(), s.databaseKey, language);
    // The list is read again, so that the language shows as every installed one does: its row
    // ticked and called installed (to a screen reader too), its pair named "English-…" in the
    // language box, and chosen there.
    const int row = m_installingRow;
    fillList();
    const QTableWidgetItem *installedRow = row >= 0 ? flx1->item(row, 1) : nullptr;
    if (const int index
        = installedRow ? cmbLanguage->findText(installedRow->data(PairRole).toString()) : -1;
        index >= 0)
        cmbLanguage->setCurrentIndex(index);
    // Nothing is left to download until another language's Install is chosen.
    m_installingRow = -1;
    // Download stays disabled until Install is chosen on another row.
    cmdDownload->setEnabled(false);
    Bar1->hide();
    list(QStringLiteral("... Installation Complete"));
    // The reboot notice follows only a font that had to be downloaded.
    if (m_fontInstalled)
        m_dialogs.information(QStringLiteral("Font Installed"),
                              QStringLiteral("As a Chinese font has had to be installed you will "
                                             "need to reboot your computer to use this version of "
                                             "Glossarion"));
    cmdContinue->setFocus();
    // The third tip is queued, so it opens after installEnded has been emitted and this call has
    // returned.
    if (s.setting(generalSection(), QStringLiteral("Tip3")) != QLatin1String("1")) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_session.openedFrom = QStringLiteral("install3");
                frmTip tip(m_session, m_dialogs, this);
                tip.exec();
                m_session.saveSetting(generalSection(), QStringLiteral("Tip3"),
                                      QStringLiteral("1"));
            },
            Qt::QueuedConnection);
    }
    emit installEnded(true);
}

void frmLanguages::chineseFontStep()
{
    QString family;
    // A font already present is recorded by its family. Otherwise Simsun.ttf is fetched into the
    // font folder and recorded at once, before its download has finished.
    if (m_services.chineseFont(family)) {
        m_session.saveMachineValue(QStringLiteral("ChineseFont"), family);
        return;
    }
    list(QStringLiteral("... Downloading Chinese Font"));
    m_fontDownloader->start(QUrl(InstallAddresses::fontFile(m_session)),
                            m_services.fontFolder + QStringLiteral("/Simsun.ttf"));
    m_session.saveMachineValue(QStringLiteral("ChineseFont"), QStringLiteral("Simsun"));
    m_fontInstalled = true;
}

void frmLanguages::failure()
{
    cmdManualDownload->show();
    list(QStringLiteral("...Unable to connect to Glossarion server"));
    list(QStringLiteral("... Please check your internet connection or"));
    list(QStringLiteral("... try a manual download by clicking the button below"));
    list(QStringLiteral("... Hit F1 for more help"));
    // Clearing m_installStarted lets Download Now be pressed again for the same row.
    m_installStarted = false;
    Bar1->hide();
    emit installEnded(false);
}

bool frmLanguages::chooseRow(int row)
{
    const QTableWidgetItem *item = flx1->item(row, 1);
    if (!item)
        return false;
    // A row without a pair is not installed: the keyboard focus moves to its Install button if
    // enabled, and false is returned.
    const QString pair = item->data(PairRole).toString();
    if (pair.isEmpty()) {
        QPushButton *button = m_installButtons.value(row);
        if (button && button->isEnabled())
            button->setFocus();
        return false;
    }
    const int index = cmbLanguage->findText(pair);
    // A pair no longer in the box also returns false.
    if (index < 0)
        return false;
    cmbLanguage->setCurrentIndex(index);
    return true;
}

void frmLanguages::openUninstall()
{
    QStringList pairs;
    // The uninstall window is offered exactly the pairs in the language box.
    for (int i = 0; i < cmbLanguage->count(); ++i)
        pairs << cmbLanguage->itemText(i);
    auto *window = new frmUninstall(m_session, m_dialogs, pairs, this); // deleted on close
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    connect(window, &QDialog::finished, this, [this, window] {
        // The list is read again: the language's row offers Install again, with its size.
        if (!window->uninstalledPair().isEmpty())
            fillList();
    });
    window->show();
}

void frmLanguages::loadTest()
{
    // Loads the pair shown in the box, passing the Autoload box's state along.
    if (m_services.loadLanguage)
        m_services.loadLanguage(cmbLanguage->currentText(), chkDefault->isChecked());
}

void frmLanguages::exitManager()
{
    // The Autoload box is saved as "1" or "0" for the next start's autoload check.
    m_session.saveSetting(m_session.userSection(QStringLiteral("general\\language")),
                          QStringLiteral("UseDefaultLanguage"),
                          chkDefault->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    close();
}

void frmLanguages::checkForUpdates()
{
    if (!m_services.checkForUpdates)
        return;
    // A network test from the services replaces the system's own.
    const bool up = m_services.networkUp ? m_services.networkUp() : FileUtils::networkUp();
    if (!up) {
        m_dialogs.warning(QStringLiteral("Glossarion Update Check"),
                          QStringLiteral("Unanable to contact Glossarion Website. Please check "
                                         "your internet connection"));
        return;
    }
    // updateStarted is cleared first, so only this check can close the window.
    m_session.updateStarted = false;
    m_services.checkForUpdates();
    // The update utility replaces the program once it has ended.
    if (m_session.updateStarted)
        close();
}

void frmLanguages::closeEvent(QCloseEvent *event)
{
    // A download under way is cancelled on any close attempt, accepted or not.
    if (m_downloader)
        m_downloader->cancel();
    // firstRun is cleared, so a later start can autoload.
    m_session.firstRun = false;
    QMainWindow::closeEvent(event);
    // closed is emitted only for a close that went through.
    if (event->isAccepted())
        emit closed();
}

void frmLanguages::list(const QString &line)
{
    lstProgress->addItem(line);
    lstProgress->scrollToBottom();
}
