// A learner's way through a fresh copy of the demo installation, in the real windows: the
// first-run installation, studying Spanish, uninstalling French with their data kept, installing
// it again from the demo's vendor folder (served on 127.0.0.1) and finding their progress, then
// uninstalling it with the data, which lands in the desktop's trash.
#include "tools/DemoBuild.h"

#include "app/AppWindows.h"
#include "app/FrmMenu.h"
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "languages/ManagerDriver.h"
#include "languages/TrashInfo.h"
#include "languages/frmInstall.h"
#include "languages/frmLanguages.h"
#include "languages/frmUninstall.h"
#include "support/LoopbackServer.h"
#include "words/CategoryLayout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace L = CategoryLayout;

// Holds the whole journey in one object. Members are built in declaration order, so the demo copy
// exists before the server serves its vendor folder, and the session and dialogs exist before the
// windows and start-up built from them.
struct Journey
{
    // The old XDG_DATA_HOME is captured in the initializer list before the body replaces it, so
    // the destructor can put it back.
    Journey()
        : server(demo.root() + QStringLiteral("/vendor"))
        , oldData(qgetenv("XDG_DATA_HOME"))
    {
        // With the freedesktop data home inside the demo's home, trashed folders land in
        // demo.home()/share/Trash, where trash() looks.
        qputenv("XDG_DATA_HOME", QFile::encodeName(demo.home() + QStringLiteral("/share")));
        // User settings live in the demo home's config folder; machine values come from the demo
        // root's machine.ini, with a per-user registry file beside the user settings.
        const QString config = demo.home() + QStringLiteral("/.config/Glossarion");
        session.userSettings = std::make_unique<UserSettings>(config);
        session.machine = std::make_unique<Register>(demo.root() + QStringLiteral("/machine.ini"),
                                                     config + QStringLiteral("/user-registry.ini"));
        windows.setStartUp(&startUp);
    }
    ~Journey() { qputenv("XDG_DATA_HOME", oldData); }

    QString trash() const { return demo.home() + QStringLiteral("/share/Trash"); }
    QString data(const QString &language) const
    {
        // The per-language data folder of the user Anna, the name typed into the first-run form
        // below.
        return demo.home() + QStringLiteral("/Documents/Glossarion Data/Anna/") + language;
    }
    QString table(const QString &language) const
    {
        return data(language) + QLatin1Char('/') + DemoBuild::Category + QStringLiteral(".dbf");
    }
    frmLanguages *manager() const { return windows.languageManager(); }
    // A missing child records a non-fatal failure naming the widget and still returns the null
    // pointer to the caller.
    template<typename T> T *control(QWidget *window, const char *name) const
    {
        T *widget = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Loads a pair from the manager, then comes back to it through the main window.
    void study(const QString &pair)
    {
        auto *combo = control<QComboBox>(manager(), "cmbLanguage");
        // findText gives -1 when the pair is not listed, which clears the selection; the ASSERT on
        // the next line then fails on the empty text.
        combo->setCurrentIndex(combo->findText(pair));
        ASSERT_EQ(combo->currentText(), pair);
        control<QPushButton>(manager(), "cmdContinue")->click();
        FrmMenu *menu = windows.mainWindow();
        ASSERT_TRUE(menu);
        // The menu action is triggered only once the main window is shown and laid out, so the
        // manager is reached back through it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible() && menu->laidOut(); }));
        control<QAction>(menu, "mnuLanguageManager")->trigger();
        ASSERT_TRUE(manager()->isVisible());
    }
    void uninstall(const QString &pair, const char *option)
    {
        control<QAction>(manager(), "mnuUninstall")->trigger();
        auto *window = manager()->findChild<frmUninstall *>();
        ASSERT_TRUE(window);
        auto *combo = control<QComboBox>(window, "cmbLanguages");
        combo->setCurrentIndex(combo->findText(pair));
        // option is the object name of the radio button choosing what happens to the learner's
        // data: the test passes optData_1 to keep it and optData_2 to remove it.
        control<QRadioButton>(window, option)->click();
        // The scripted answers are queued before the click, in the order the message boxes are
        // expected to appear.
        dialogs.boxAnswers.enqueue(DialogResult::Yes);
        dialogs.boxAnswers.enqueue(DialogResult::Ok);
        control<QPushButton>(window, "cmdUninstall")->click();
        // The uninstall window is a child of the manager, so its disappearance marks the end of
        // the uninstall.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !manager()->findChild<frmUninstall *>(); }));
        EXPECT_EQ(dialogs.texts().last(), pair + QStringLiteral(" removed successfully"));
    }
    bool install(const QString &title)
    {
        auto *grid = control<QTableWidget>(manager(), "flx1");
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 1)->text() == title)
                return installThroughManager(
                    manager(), qobject_cast<QPushButton *>(grid->cellWidget(row, 2)), 30000);
        return false;
    }

    DemoBuild demo;
    LoopbackServer server;
    QByteArray oldData;
    Session session;
    ScriptedDialogs dialogs;
    // dialogs is declared before windows and startUp, which are constructed with it.
    AppWindows windows { dialogs };
    StartUp startUp { session, dialogs, windows };
};

// Opens the table read-only with the demo key; an empty table gives an empty string instead of a
// field.
QString bankedOfFirstWord(const QString &path)
{
    dbf::Table table(path, dbf::OpenMode::ReadOnly, DemoBuild::key());
    return table.first() ? table.field(L::Banked).text().trimmed() : QString();
}

} // namespace

TEST(DemoJourneyTest, FreshStartStudyUninstallKeepingDataReinstallAndUninstallWithData)
{
    Journey j;
    ASSERT_TRUE(j.demo.ok()) << j.demo.output().toStdString();
    // The demo is checked for readiness first, then run with --fresh in its root; its output is
    // shown if either step fails.
    ASSERT_EQ(j.demo.run(j.demo.root(), { QStringLiteral("--fresh") }), 0)
        << j.demo.output().toStdString();
    j.session.settingsApp = QStringLiteral("GlossarionML-English");
    // InstallArea is the loopback server's address, so installs fetch from the demo's vendor
    // folder.
    j.session.saveMachineValue(QStringLiteral("InstallArea"), j.server.address());
    // All settings are saved for the user Anna before start-up runs and reads them.
    for (const char *tip : { "Tip1", "Tip2", "Tip3" })
        j.session.saveSetting(QStringLiteral("Anna\\general"), QLatin1String(tip),
                              QStringLiteral("1"));
    j.session.saveSetting(QStringLiteral("Anna\\general"), QStringLiteral("ShowTips"),
                          QStringLiteral("0"));
    j.session.saveSetting(QStringLiteral("Anna\\General"), QStringLiteral("NoSoundCard"),
                          QStringLiteral("1"));
    for (const char *pair : { "Anna\\English-Spanish", "Anna\\English-French" })
        j.session.saveSetting(QLatin1String(pair), QStringLiteral("TkEnabled"),
                              QStringLiteral("0"));

    // The first-run installation, answered as the learner would.
    QTimer poll;
    // A 10 ms timer, started before run(), scans the top-level windows and fills the first visible
    // frmInstall; it stops on finding one, so the form is answered only once.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *install = qobject_cast<frmInstall *>(w); install && install->isVisible()) {
                poll.stop();
                QTest::keyClicks(install->findChild<QLineEdit *>("txtName"), "Anna");
                QTest::keyClicks(install->findChild<QLineEdit *>("txtEmail"), "anna@example.de");
                install->findChild<QPushButton *>("cmdContinue")->click();
            }
    });
    poll.start();
    // On failure the message shows every dialog text that start-up produced.
    ASSERT_TRUE(j.startUp.run(j.demo.programFolder()))
        << j.dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(j.session.userName, QStringLiteral("Anna"));
    ASSERT_TRUE(j.manager() && j.manager()->isVisible());

    // French first: a word banked; then Spanish is studied.
    j.study(QStringLiteral("English-French"));
    {
        // The table lives only in this block, so it is closed before the next pair is loaded.
        dbf::Table table(j.table(QStringLiteral("French")), dbf::OpenMode::ReadWrite,
                         DemoBuild::key());
        ASSERT_TRUE(table.first());
        table.field(L::Banked).assign(L::Yes);
    }
    j.study(QStringLiteral("English-Spanish"));
    EXPECT_TRUE(QFile::exists(j.table(QStringLiteral("Spanish"))));

    // French out, the learner's data kept; back in from the vendor folder, progress and all.
    j.uninstall(QStringLiteral("English-French"), "optData_1");
    // Only the program's French folder is gone; the learner's data folder stays for the reinstall.
    EXPECT_FALSE(QFile::exists(j.demo.programFolder() + QStringLiteral("/French")));
    ASSERT_TRUE(j.install(QStringLiteral("French")));
    // The demo's French was installed without a package: it comes from the vendor folder.
    EXPECT_EQ(j.server.requests, QStringList { QStringLiteral("/Full/english/Frenchinstall.zip") });
    j.study(QStringLiteral("English-French")); // listed as a pair, as before uninstalling
    EXPECT_EQ(bankedOfFirstWord(j.table(QStringLiteral("French"))), QStringLiteral("Yes"));

    // And out again with the data: it is in the desktop's trash.
    j.uninstall(QStringLiteral("English-French"), "optData_2");
    EXPECT_FALSE(QFile::exists(j.data(QStringLiteral("French"))));
    // inTrash gives the path of the trashed copy of the data folder, empty when none is found.
    const QString trashed = inTrash(j.trash(), j.data(QStringLiteral("French")));
    ASSERT_FALSE(trashed.isEmpty());
    EXPECT_EQ(bankedOfFirstWord(trashed + QLatin1Char('/') + DemoBuild::Category
                                + QStringLiteral(".dbf")),
              QStringLiteral("Yes"));
    EXPECT_TRUE(QFile::exists(j.table(QStringLiteral("Spanish"))));
    EXPECT_FALSE(j.windows.endRequested());
}
