#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class DialogService;
class Downloader;
class ProgressBar;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
struct Session;

// The language manager: lists the learning languages of adla.dbf, installs a missing one from its
// package (downloaded from the install area, or kept from an earlier download) and hands over to
// the main window by loading the chosen language.
class frmLanguages : public QMainWindow
{
    Q_OBJECT

public:
    struct Services
    {
        // Loads the chosen language ("English-Spanish", "German"…); false when nothing loaded.
        std::function<bool(const QString &chosen, bool makeDefault)> loadLanguage;
        // Whether a font with Chinese script support is present; its family in `family`.
        std::function<bool(QString &family)> chineseFont;
        // The folder fonts are downloaded into (~/.local/share/fonts unless set).
        QString fontFolder;
        // Makes a downloaded font known to the desktop (the font cache is refreshed unless set).
        std::function<void(const QString &fontFile)> fontAdded;
        // Milliseconds a download may stall; 0: the machine value DownloadStallSeconds (20 s
        // unless set).
        int downloadTimeout = 0;
        // Runs the manual update check (modal); without it the menu entry is disabled.
        std::function<void()> checkForUpdates;
        // Whether the network is up (the system's state unless set).
        std::function<bool()> networkUp;
    };

    frmLanguages(Session &session, DialogService &dialogs, Services services,
                 QWidget *parent = nullptr);
    ~frmLanguages() override;

    // Opens the manager as start-up or the main window's command does: either the default
    // language is loaded at once (true; the window stays hidden) or the list is shown.
    bool start();
    // After "Please select the language …": the focus on the language list, dropped down.
    void focusLanguageList();

    // The package of the language being installed, as downloaded into the temporary folder.
    QString downloadedPackagePath() const;
    bool installStarted() const { return m_installStarted; }

signals:
    // The install of the current language ended: installed or not.
    void installEnded(bool installed);
    // The window closed (Exit, its close box, or after starting an update).
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ensureWindow();
    void buildWindow();
    void fillList();
    void showSizes();
    void showProxyNotice();
    void install(int row);
    void downloadNow();
    void unpack(const QString &downloadedPackage);
    void chineseFontStep();
    void failure();
    // Selects the language of grid row `row` in the language box; an uninstalled row gives its
    // Install button the focus instead. True when a language was selected.
    bool chooseRow(int row);
    void openUninstall();
    void loadTest();
    void exitManager();
    void checkForUpdates();
    void list(const QString &line);
    // The language list where it may be changed: the learner's copy in a read-only installation.
    QString adlaWritePath() const;
    // Whether languages can be installed where this learner's installs go.
    bool languagesInstallable() const;
    QString adlaPath() const;
    QString sizesPath() const;
    QString generalSection() const;

    Session &m_session;
    DialogService &m_dialogs;
    Services m_services;
    std::unique_ptr<Downloader> m_downloader;
    std::unique_ptr<Downloader> m_fontDownloader;

    QTableWidget *flx1 = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QCheckBox *chkDefault = nullptr;
    QPushButton *cmdContinue = nullptr;
    QPushButton *cmdDownload = nullptr;
    QPushButton *cmdManualDownload = nullptr;
    QPushButton *cmdExit = nullptr;
    QListWidget *lstProgress = nullptr;
    ProgressBar *Bar1 = nullptr;
    QLabel *lblInstalLanguage = nullptr;
    QLabel *lblURL = nullptr;
    QLabel *lblProxy = nullptr;
    QAction *mnuUninstall = nullptr;
    QAction *mnuCheckforupdates = nullptr;
    QList<QPushButton *> m_installButtons;

    int m_installingRow = -1;
    bool m_packagePresent = false;
    bool m_installStarted = false;
    bool m_chineseInstall = false;
    bool m_fontInstalled = false;
    QString m_proxyHost;
    bool m_anyInstalled = false;
    bool m_tipShown = false;
};
