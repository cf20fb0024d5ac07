// The language manager in the program: start-up shows it (or loads the default language), it
// downloads and installs a language from a server on 127.0.0.1, and hands over to the main window
// and back.
#include "app/AppWindows.h"
#include "app/FrmMenu.h"
#include "core/LanguageList.h"
#include "core/dbf/Table.h"
#include "core/session/InstallationFixture.h"
#include "core/session/StartUp.h"
#include "core/util/EnvOverride.h"
#include "languages/ManagerDriver.h"
#include "languages/PackageFixture.h"
#include "languages/TrashInfo.h"
#include "languages/frmLanguages.h"
#include "languages/frmUninstall.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"
#include "words/CategoryLayout.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every table in this file is created, opened or read with this one key, so records the fixture
// writes can be read back by record() and by the tests that edit adla.dbf.
const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

// Collects the combo's item texts in index order, so a test can compare the whole list at once; an
// empty combo gives an empty list.
QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Same as items() for a list widget: one entry per row, top to bottom, which is the order the
// progress messages were added.
QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// An installed program with Spanish installed and French, German and Italian listed; the
// vendor's folder with the German package is served on 127.0.0.1 and is the install area.
struct Program
{
    // Members are built in declaration order, so installation exists before server uses its root.
    // The server serves root/vendor, which makes a file at vendor()/Germaninstall.zip answer the
    // path /Full/english/Germaninstall.zip that the install test expects.
    Program()
        : server(installation.root() + QStringLiteral("/vendor"))
        , oldTemp(qgetenv("TMPDIR"))
    {
        const QString program = installation.programFolder();
        {
            // The inner scope ends the table's lifetime before anything else opens adla.dbf.
            dbf::Table adla
                = dbf::Table::create(program + "/ads/adla.dbf", LanguageList::layout(), Key);
            // Six records: field 1 holds the name that record() matches as folderName, field 6 the
            // installed flag. English is the primary language and is left out of the grid, so the
            // manager shows five rows; only Spanish is installed among them.
            for (const auto &[language, installed] :
                 { std::pair { "English", 1 }, std::pair { "Chineses", 0 },
                   std::pair { "French", 0 }, std::pair { "German", 0 }, std::pair { "Italian", 0 },
                   std::pair { "Spanish", 1 } }) {
                adla.appendStart();
                adla.field(1).assign(QLatin1String(language));
                adla.field(6).assignNumber(installed);
                adla.append();
            }
        }
        // Spanish is flagged installed, so it gets category tables under its db folder; without
        // them loading Spanish in the tests would have no word tables to open.
        writeCategoryTables(program + "/Spanish/db", "Spanish");
        // The [sizes] section gives each package's size in MB, shown in the grid's size column
        // (German 2 gives "2 MB"). Italian has no entry, which the list test expects to show as
        // "Coming Soon". The Chinese key is lower case while the record is "Chineses", yet the
        // test expects "9 MB", so the lookup must not depend on case.
        TestFiles::write(program + "/install/sizes.txt",
                         "[Main]\r\nVersion=Full\r\n[sizes]\r\nchinesesinstall.zip=9\r\n"
                         "Frenchinstall.zip=3\r\n"
                         "Germaninstall.zip=2\r\nSpanishinstall.zip=4\r\n");
        // Only German has a package on the server; other tests add their own before calling run().
        QDir().mkpath(vendor());
        writePackage(vendor() + "/Germaninstall.zip", "German");
        QDir().mkpath(temp());
        // Pointing TMPDIR inside the installation keeps downloads out of the real temporary folder
        // and lets downloadLeftOvers() look for what an install leaves behind.
        qputenv("TMPDIR", QFile::encodeName(temp()));

        installation.prepare(session);
        session.settingsApp = QStringLiteral("GlossarionML-English");
        // Downloads go to the loopback server; the failure test replaces this value to point at a
        // closed port and then sets it back.
        session.saveMachineValue("InstallArea", server.address());
        session.saveMachineValue("English\\Updates", "0");
        for (const char *tip : { "Tip1", "Tip2", "Tip3" })
            session.saveSetting("Learner\\general", tip, "1");
        session.saveSetting("Learner\\general", "ShowTips", "0");
        session.saveSetting("Learner\\General", "NoSoundCard", "1");
        // Each pair a test loads gets TkEnabled 0; the grid test does the same for English-French
        // before loading French.
        for (const char *pair : { "Learner\\English-Spanish", "Learner\\English-German" })
            session.saveSetting(pair, "TkEnabled", "0");
        // windows is declared before startUp and startUp takes windows in its constructor, so the
        // link back from windows to startUp can only be set once both exist.
        windows.setStartUp(&startUp);
    }
    // Restores the TMPDIR value saved in the constructor.
    ~Program() { qputenv("TMPDIR", oldTemp); }

    QString vendor() const { return installation.root() + "/vendor/Full/english"; }
    QString temp() const { return installation.root() + "/tmp"; }
    // Files of the package download left in the temporary folder.
    QStringList downloadLeftOvers() const
    {
        // Hidden files are included so a partial download kept under a dot name still counts.
        return QDir(temp()).entryList({ "Germaninstall*" }, QDir::Files | QDir::Hidden);
    }

    // Runs start-up on the program folder; the result says whether start-up got through, and tests
    // assert it before looking at any window.
    bool run() { return startUp.run(installation.programFolder()); }
    // A manager the test built itself takes precedence over the one start-up created, so every
    // helper below works on whichever is in use.
    frmLanguages *manager() const { return own ? own : windows.languageManager(); }
    template<typename T> T *control(const char *name) const
    {
        // When there is no manager or no such child, a failed expectation names the missing object
        // and null is returned.
        T *widget = manager() ? manager()->findChild<T *>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // The Install button of a language's row.
    QPushButton *installButton(const QString &title) const
    {
        // Column 1 holds the language title and column 2 the state cell; an installed row has no
        // button there, so qobject_cast gives null, which the install test checks for German.
        auto *grid = control<QTableWidget>("flx1");
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 1)->text() == title)
                return qobject_cast<QPushButton *>(grid->cellWidget(row, 2));
        // An unknown title counts as a test failure and gives null rather than aborting the test.
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    int row(const QString &title) const
    {
        // Searches by title the same way as installButton(), giving -1 when the title is absent,
        // which callers guard with ASSERT_GE.
        auto *grid = control<QTableWidget>("flx1");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == title)
                return r;
        return -1;
    }
    // Presses Install on the language's row and then the download button; waits for the end.
    bool install(const QString &title)
    {
        return installThroughManager(manager(), installButton(title));
    }
    LanguageEntry record(const QString &language) const
    {
        // Reads the whole table on each call, so it always reflects what the program last wrote;
        // the comparison is exact, and with no match a default-constructed entry comes back.
        for (const LanguageEntry &entry :
             LanguageList::read(installation.programFolder() + "/ads/adla.dbf", Key))
            if (entry.folderName == language)
                return entry;
        return {};
    }

    // Set by tests that build their own frmLanguages with test services; it must stay alive while
    // own points to it.
    frmLanguages *own = nullptr; // a manager of the test's own instead of the program's
    // Declared before server because the server's constructor uses installation.root().
    Installation installation;
    LoopbackServer server;
    QByteArray oldTemp;
    Session session;
    ScriptedDialogs dialogs;
    AppWindows windows { dialogs };
    StartUp startUp { session, dialogs, windows };
};

} // namespace

TEST(LanguageManagerTest, TheListShowsLanguagesTheirStateAndSizes)
{
    Program program;
    // Italian has no size; French is installed by the machine value alone.
    program.session.saveMachineValue("English\\French", "1");
    // No DefaultLanguage is set, so start-up shows the manager and opens no main window, as the
    // last check of this test confirms.
    ASSERT_TRUE(program.run());
    frmLanguages *manager = program.manager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("Glossarion Language Manager"));
    auto *grid = program.control<QTableWidget>("flx1");
    ASSERT_EQ(grid->rowCount(), 5); // the primary language is not listed
    EXPECT_EQ(program.control<QComboBox>("cmbLanguage")->currentText(), "French");
    EXPECT_EQ(items(program.control<QComboBox>("cmbLanguage")),
              (QStringList { "French", "English-Spanish" }));
    EXPECT_TRUE(program.record("French").installed);

    struct Row
    {
        const char *title;
        bool installed;
        const char *size;
        bool installable;
    };
    // Sizes come from sizes.txt; installed rows show an empty size even where the file lists one
    // (French 3, Spanish 4), and Italian, absent from the file, shows "Coming Soon" with no usable
    // button.
    for (const Row &r :
         { Row { "Chinese (Simplified)", false, "9 MB", true }, Row { "French", true, "", false },
           Row { "German", false, "2 MB", true }, Row { "Italian", false, "Coming Soon", false },
           Row { "Spanish", true, "", false } }) {
        SCOPED_TRACE(r.title);
        const int row = program.row(r.title);
        ASSERT_GE(row, 0);
        // Column 2 keeps the installed state in Qt::UserRole, which is what the tick is drawn
        // from.
        EXPECT_EQ(grid->item(row, 2)->data(Qt::UserRole).toBool(), r.installed);
        EXPECT_EQ(grid->item(row, 3)->text(), QLatin1String(r.size));
        QPushButton *button = program.installButton(r.title);
        // The chain stays false when the row has no button, so installed rows and the hidden or
        // disabled Italian button all count as not installable.
        EXPECT_EQ(button && button->isVisible() && button->isEnabled(), r.installable);
        // What a screen reader says of the state cell, whose tick or button has no text of its own.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
        ASSERT_TRUE(table && table->tableInterface());
        QAccessibleInterface *cell = table->tableInterface()->cellAt(row, 2);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(QAccessible::Name), r.installed ? "Installed" : "Install");
        if (button)
            EXPECT_EQ(button->accessibleName(), QStringLiteral("Install ") + r.title);
    }
    // Before any download has failed the manual download button stays hidden, and Download stays
    // disabled until an Install button has been pressed.
    EXPECT_FALSE(program.control<QPushButton>("cmdManualDownload")->isVisible());
    EXPECT_FALSE(program.control<QPushButton>("cmdDownload")->isEnabled());
    EXPECT_FALSE(program.windows.mainWindow());
}

// The grid is how the first tip tells the learner to choose: a click or Enter on an installed
// language's row selects its pair, a double click loads it, and an uninstalled row hands the
// focus to its Install button.
TEST(LanguageManagerTest, TheGridChoosesAndLoadsALanguage)
{
    // The same set-up runs twice, once loading French by a double click and once through the
    // Continue button.
    for (const bool doubleClick : { false, true }) {
        SCOPED_TRACE(doubleClick ? "double click" : "click and Load Test");
        Program program;
        {
            // French is flagged installed directly in the table; no machine value is set for it.
            dbf::Table adla(program.installation.programFolder() + "/ads/adla.dbf",
                            dbf::OpenMode::ReadWrite, Key);
            for (bool more = adla.first(); more; more = adla.skip())
                if (adla.field(1).text().trimmed() == QLatin1String("French"))
                    adla.field(6).assignNumber(1);
        }
        writeCategoryTables(program.installation.programFolder() + "/French/db", "French");
        program.session.saveSetting("Learner\\English-French", "TkEnabled", "0");
        // DefaultLanguage is set without UseDefaultLanguage, so the manager opens with Spanish
        // preselected instead of loading it; the autoload test sets both.
        program.session.saveSetting("Learner\\General\\language", "DefaultLanguage", "Spanish");
        ASSERT_TRUE(program.run());
        ASSERT_TRUE(program.manager());
        program.manager()->activateWindow();
        auto *grid = program.control<QTableWidget>("flx1");
        auto *box = program.control<QComboBox>("cmbLanguage");
        ASSERT_EQ(box->currentText(), "English-Spanish");
        // The centre of the title cell is in viewport coordinates, which is what the mouse events
        // sent to grid->viewport() expect.
        auto cellCentre = [&](const QString &title) {
            return grid->visualItemRect(grid->item(program.row(title), 1)).center();
        };

        // A click on an uninstalled row must not change the chosen pair; the focus moves to that
        // row's Install button.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre("German"));
        EXPECT_EQ(box->currentText(), "English-Spanish");
        EXPECT_EQ(program.manager()->focusWidget(), program.installButton("German"));

        grid->setFocus();
        grid->setCurrentCell(program.row("French"), 1);
        // Enter on the current installed row selects its pair just as a click does.
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(box->currentText(), "English-French");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre("Spanish"));
        EXPECT_EQ(box->currentText(), "English-Spanish");
        // Single clicks and Enter only select; nothing has been loaded yet.
        EXPECT_FALSE(program.windows.mainWindow());

        // The first click makes French current, so both the double click and Continue load French.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre("French"));
        if (doubleClick)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre("French"));
        else
            program.control<QPushButton>("cmdContinue")->click();
        ASSERT_TRUE(program.windows.mainWindow());
        EXPECT_EQ(program.session.learningLanguage, "French");
    }
}

TEST(LanguageManagerTest, DownloadInstallAndLoadAndBackThroughTheMainWindow)
{
    Program program;
    // DefaultLanguage makes English-Spanish the preselected pair.
    program.session.saveSetting("Learner\\General\\language", "DefaultLanguage", "Spanish");
    ASSERT_TRUE(program.run());
    ASSERT_TRUE(program.manager());
    EXPECT_EQ(program.control<QComboBox>("cmbLanguage")->currentText(), "English-Spanish");

    // Load Test opens the main window with Spanish.
    program.control<QPushButton>("cmdContinue")->click();
    FrmMenu *menu = program.windows.mainWindow();
    ASSERT_TRUE(menu);
    // The main window lays itself out after it is shown, so the test waits for that, up to QTest's
    // default timeout, before going on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->laidOut(); }));
    EXPECT_FALSE(program.manager()->isVisible());
    EXPECT_EQ(program.session.learningLanguage, "Spanish");

    // The main window's command brings the manager back.
    QAction *command = menu->findChild<QAction *>("mnuLanguageManager");
    ASSERT_TRUE(command);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_TRUE(program.manager());
    EXPECT_TRUE(program.manager()->isVisible());
    EXPECT_FALSE(menu->isVisible());
    // Uninstall is offered here because a language is installed; with none left the deletion test
    // expects it hidden.
    EXPECT_TRUE(program.manager()->findChild<QAction *>("mnuUninstall")->isVisible());

    ASSERT_TRUE(program.install("German"));
    // Exactly one request, for the German package under the served vendor folder; no other file is
    // fetched.
    EXPECT_EQ(program.server.requests, QStringList { "/Full/english/Germaninstall.zip" });
    EXPECT_EQ(lines(program.control<QListWidget>("lstProgress")),
              (QStringList { "...Downloading setup file - Please wait", "... Download Complete",
                             "... Unpacking files", "... Installation Complete" }));
    // The new language shows as every installed one: its pair named as the list names pairs,
    // its state cell called installed to a screen reader, nothing left to download.
    auto *combo = program.control<QComboBox>("cmbLanguage");
    // After a successful install the new pair becomes the current one.
    EXPECT_EQ(combo->currentText(), "English-German");
    EXPECT_EQ(items(combo), (QStringList { "English-German", "English-Spanish" }));
    {
        auto *grid = program.control<QTableWidget>("flx1");
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
        ASSERT_TRUE(table && table->tableInterface());
        QAccessibleInterface *cell = table->tableInterface()->cellAt(program.row("German"), 2);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(QAccessible::Name), "Installed");
        EXPECT_TRUE(grid->item(program.row("German"), 2)->data(Qt::UserRole).toBool());
    }
    EXPECT_FALSE(program.control<QPushButton>("cmdDownload")->isEnabled());
    const LanguageEntry german = program.record("German");
    EXPECT_TRUE(german.installed);
    // Both flags are set in the German record once the package has been unpacked.
    EXPECT_TRUE(german.unpackStarted);
    const QString program_ = program.installation.programFolder();
    EXPECT_TRUE(QFile::exists(program_ + "/German/db/food.dbf"));
    EXPECT_TRUE(QFile::exists(program_ + "/German/ads/adopt.txt"));
    // Audio is unpacked under the installation root, outside the program folder.
    EXPECT_TRUE(QFile::exists(program.installation.root() + "/audio/German/food/f1.mp3"));
    // An installed row has no Install button.
    EXPECT_FALSE(program.installButton("German"));
    EXPECT_TRUE(program.downloadLeftOvers().isEmpty()); // the download is not left behind

    // Load Test with German: the main window shows German.
    program.control<QPushButton>("cmdContinue")->click();
    // The same FrmMenu object is reused for the second load, so the pointer taken earlier is still
    // valid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible() && menu->laidOut(); }));
    EXPECT_EQ(program.session.learningLanguage, "German");
    EXPECT_TRUE(menu->windowTitle().startsWith("Glossarion English-German"));
    // Loading German gives the learner a data folder holding the German food table.
    EXPECT_TRUE(QFile::exists(program.session.userDataFolder + "/food.dbf"));
    EXPECT_FALSE(program.windows.endRequested());
}

TEST(LanguageManagerTest, FailedDownloadsOfferTheManualDownload)
{
    struct Case
    {
        const char *name;
        bool removePackage; // 404
        bool refused;
        bool truncate;
        bool corrupt; // the server sends a damaged package whole
    };
    // Each case makes one thing go wrong; all end in the same four closing lines of the progress
    // list.
    for (const Case &c : { Case { "not found", true, false, false, false },
                           Case { "refused connection", false, true, false, false },
                           Case { "cut short in transfer", false, false, true, false },
                           Case { "damaged package", false, false, false, true } }) {
        SCOPED_TRACE(c.name);
        Program program;
        if (c.removePackage)
            QFile::remove(program.vendor() + "/Germaninstall.zip");
        // closedPort() gives a port with no listener, so the connection is refused rather than
        // answered with an error.
        if (c.refused)
            program.session.saveMachineValue(
                "InstallArea", QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
        program.server.truncate = c.truncate;
        // Half the file is served whole, so the transfer succeeds but unpacking fails.
        if (c.corrupt) {
            const QByteArray whole = TestFiles::read(program.vendor() + "/Germaninstall.zip");
            TestFiles::write(program.vendor() + "/Germaninstall.zip", whole.left(whole.size() / 2));
        }
        ASSERT_TRUE(program.run());
        EXPECT_FALSE(program.install("German"));
        const QStringList shown = lines(program.control<QListWidget>("lstProgress"));
        // Only the last four lines are compared because earlier lines differ between cases.
        EXPECT_EQ(shown.mid(shown.size() - 4),
                  (QStringList { "...Unable to connect to Glossarion server",
                                 "... Please check your internet connection or",
                                 "... try a manual download by clicking the button below",
                                 "... Hit F1 for more help" }));
        // Only the damaged package gets as far as unpacking, so only it reports the unpack
        // failure.
        EXPECT_EQ(shown.contains("Unable to unpack download"), c.corrupt);
        EXPECT_TRUE(program.control<QPushButton>("cmdManualDownload")->isVisible());
        EXPECT_FALSE(program.record("German").installed);
        EXPECT_EQ(items(program.control<QComboBox>("cmbLanguage")),
                  QStringList { "English-Spanish" });
        EXPECT_TRUE(program.installButton("German")->isVisible());
        EXPECT_FALSE(program.manager()->installStarted());
        // Nothing kept that a later attempt would take for a downloaded package.
        EXPECT_FALSE(
            QFile::exists(program.installation.programFolder() + "/install/Full/German.zip"));
        EXPECT_TRUE(program.downloadLeftOvers().isEmpty());

        // Once the server serves the package, the same window installs it.
        if (c.removePackage || c.corrupt)
            writePackage(program.vendor() + "/Germaninstall.zip", "German");
        program.server.truncate = false;
        program.session.saveMachineValue("InstallArea", program.server.address());
        EXPECT_TRUE(program.install("German"));
        EXPECT_TRUE(program.record("German").installed);
    }
}

TEST(LanguageManagerTest, APackageAlreadyPresentIsInstalledWithoutDownload)
{
    Program program;
    // A first install keeps German.zip in install/Full; the module is then lost.
    ASSERT_TRUE(program.run());
    // The first install leaves German.zip in install/Full, which the rest of this test relies on.
    ASSERT_TRUE(program.install("German"));
    const QString module = program.installation.programFolder() + "/German";
    QDir(module).removeRecursively();
    // Both the machine value and the record flag are cleared, since the list test shows the
    // machine value alone counts as installed.
    program.session.saveMachineValue("English\\German", "0");
    {
        dbf::Table adla(program.installation.programFolder() + "/ads/adla.dbf",
                        dbf::OpenMode::ReadWrite, Key);
        ASSERT_TRUE(adla.go(program.record("German").recordNumber));
        adla.field(6).assignNumber(0);
    }
    // Cleared so the later check proves the second install made no request.
    program.server.requests.clear();
    // Closing and showing again from the menu makes the manager build its list anew from the
    // edited state.
    program.windows.closeLanguageManager(program.session);
    program.session.openedFrom = "menu";
    program.windows.showLanguageManager(program.session);

    ASSERT_TRUE(program.installButton("German"));
    // Pressing Install finds the kept package, so the Download button offers to continue and the
    // progress list says so.
    program.installButton("German")->click();
    EXPECT_EQ(program.control<QPushButton>("cmdDownload")->text(), "Continue Installation");
    EXPECT_EQ(
        lines(program.control<QListWidget>("lstProgress")),
        (QStringList { ". Setup file already downloaded", ".. Click button above to continue" }));
    ASSERT_TRUE(program.install("German"));
    EXPECT_TRUE(program.server.requests.isEmpty());
    EXPECT_TRUE(QFile::exists(module + "/db/food.dbf"));
    EXPECT_TRUE(program.record("German").installed);
}

TEST(LanguageManagerTest, BrokenPackagesLeaveTheLanguageNotInstalled)
{
    struct Case
    {
        const char *name;
        // The two cases build packages that fail in different ways, each with its own progress
        // line.
        PackageOptions options;
        const char *line;
    };
    for (const Case &c :
         { Case { "no word files",
                  { false, {} },
                  "Unable to unpack word files. Please contact Glossarion support" },
           Case { "an entry leaving the folder",
                  { true, "package" },
                  "Unable to unpack download" } }) {
        SCOPED_TRACE(c.name);
        Program program;
        writePackage(program.vendor() + "/Germaninstall.zip", "German", c.options);
        ASSERT_TRUE(program.run());
        EXPECT_FALSE(program.install("German"));
        EXPECT_TRUE(lines(program.control<QListWidget>("lstProgress")).contains(c.line));
        EXPECT_FALSE(program.record("German").installed);
        EXPECT_FALSE(program.manager()->installStarted());
        EXPECT_EQ(items(program.control<QComboBox>("cmbLanguage")),
                  QStringList { "English-Spanish" });
        EXPECT_FALSE(QFile::exists(program.installation.programFolder() + "/German/db/food.dbf"));
        // An entry that unpacked outside its target folder would leave escaped.txt somewhere under
        // the root, so the whole tree is searched.
        QDirIterator it(program.installation.root(), { "escaped.txt" }, QDir::Files,
                        QDirIterator::Subdirectories);
        // The streamed message is only evaluated on failure, so it.next() is never called when
        // there is no match.
        EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    }
}

TEST(LanguageManagerTest, AutoloadLoadsTheDefaultLanguageExceptOnTheFirstRun)
{
    for (const bool firstRun : { false, true }) {
        SCOPED_TRACE(firstRun ? "first run" : "installed before");
        Program program;
        // The stored name is lower case; the not-first-run case expects Spanish loaded anyway.
        program.session.saveSetting("Learner\\General\\language", "DefaultLanguage", "spanish");
        program.session.saveSetting("Learner\\General\\language", "UseDefaultLanguage", "1");
        // Sets the fields start-up would set after a first-run install, then shows the manager
        // directly instead of calling run().
        if (firstRun) {
            // As after the first-run installation: start-up shows the manager with firstRun set.
            program.session.programFolder = program.installation.programFolder();
            program.session.programParent = program.installation.root();
            program.session.userName = "Learner";
            program.session.primaryLanguage = "English";
            program.session.firstRun = true;
            program.windows.showLanguageManager(program.session);
        } else {
            ASSERT_TRUE(program.run());
        }
        if (!firstRun) {
            ASSERT_TRUE(program.windows.mainWindow());
            EXPECT_TRUE(program.windows.mainWindow()->isVisible());
            EXPECT_FALSE(program.manager()->isVisible());
            EXPECT_EQ(program.session.learningLanguage, "Spanish");
            EXPECT_TRUE(program.session.autoLoadedLanguage);
            continue;
        }
        EXPECT_FALSE(program.windows.mainWindow());
        EXPECT_TRUE(program.manager()->isVisible());
        // On a first run the box is shown unticked even though the setting says 1, and Exit writes
        // that unticked state back.
        EXPECT_FALSE(program.control<QCheckBox>("chkDefault")->isChecked());
        // Exit saves the box and ends the first run.
        program.control<QPushButton>("cmdExit")->click();
        EXPECT_FALSE(program.session.firstRun);
        EXPECT_EQ(program.session.setting("Learner\\General\\language", "UseDefaultLanguage"), "0");
    }
}

TEST(LanguageManagerTest, ChineseTakesAChineseFontOrDownloadsOne)
{
    for (const bool fontPresent : { true, false }) {
        SCOPED_TRACE(fontPresent ? "font present" : "no Chinese font");
        Program program;
        // The package file name uses the record's folder name, Chineses.
        writePackage(program.vendor() + "/Chinesesinstall.zip", "Chineses");
        TestFiles::write(program.installation.root() + "/vendor/fonts/Simsun.ttf", "font data");
        // The font is served by the loopback server and this value points at it.
        program.session.saveMachineValue("ChineseFontFile",
                                         program.server.address() + "fonts/Simsun.ttf");
        ASSERT_TRUE(program.run());
        // The manager start-up opened is closed so this test's own manager, with test services, is
        // the only one in use.
        program.windows.closeLanguageManager(program.session);

        frmLanguages::Services services;
        // The callback stands for the system's font lookup: it names a family and says whether a
        // Chinese font is present.
        services.chineseFont = [&](QString &family) {
            family = QStringLiteral("Noto Sans CJK SC");
            return fontPresent;
        };
        // The font folder and the fontAdded callback let the test see where a downloaded font is
        // written and that it is announced.
        services.fontFolder = program.installation.root() + "/home/fonts";
        QStringList added;
        services.fontAdded = [&](const QString &file) { added << file; };
        frmLanguages manager(program.session, program.dialogs, services);
        program.own = &manager;
        program.session.openedFrom = "menu";
        manager.start();

        ASSERT_TRUE(program.install("Chinese (Simplified)"));
        EXPECT_TRUE(program.record("Chineses").installed);
        EXPECT_EQ(program.control<QComboBox>("cmbLanguage")->currentText(),
                  "English-Chinese (Simplified)");
        const QStringList shown = lines(program.control<QListWidget>("lstProgress"));
        EXPECT_EQ(shown.contains("... Downloading Chinese Font"), !fontPresent);
        // A present font is stored by its family; otherwise the downloaded font's name is stored.
        EXPECT_EQ(program.session.machineValue("ChineseFont"),
                  fontPresent ? "Noto Sans CJK SC" : "Simsun");
        QStringList boxes;
        for (const ScriptedDialogs::Shown &box : program.dialogs.shown)
            boxes << box.title;
        EXPECT_EQ(boxes.contains("Font Installed"), !fontPresent);
        // With a font present nothing is downloaded, so the remaining checks apply only to the
        // download case.
        if (fontPresent) {
            EXPECT_FALSE(program.server.requests.contains("/fonts/Simsun.ttf"));
            continue;
        }
        // The font is copied after the install finishes, so the test waits, up to ten seconds, for
        // the callback.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !added.isEmpty(); }, 10000));
        EXPECT_EQ(added, QStringList { services.fontFolder + "/Simsun.ttf" });
        EXPECT_EQ(TestFiles::read(services.fontFolder + "/Simsun.ttf"), QByteArray("font data"));
    }
}

TEST(LanguageManagerTest, ADesktopProxyIsPointedOut)
{
    const QByteArray old = qgetenv("http_proxy");
    // The proxy variable is set before the fixture is built so start-up sees it.
    qputenv("http_proxy", "http://proxy.example:3128");
    Program program;
    program.session.saveSetting("Learner\\general", "ProxyWarned", "1");
    const bool ran = program.run();
    // The old value is restored before the assertion so a failed run cannot leave the variable
    // changed.
    qputenv("http_proxy", old);
    ASSERT_TRUE(ran);
    auto *notice = program.control<QLabel>("lblProxy");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(
        "You appear to be behind a proxy server which may cause problems downloading here. If "
        "this is the case you can also download and install languages manually from "
        "https://www.glossarion.example/languages/download\n\nHit F1 for more help"));
    // The test expects ProxyWarned, set to 1 before start-up, to read back empty once the notice
    // is shown.
    EXPECT_EQ(program.session.setting("Learner\\general", "ProxyWarned"), QString());
    // Installing hides it.
    ASSERT_TRUE(program.installButton("German"));
    // Pressing Install hides the notice.
    program.installButton("German")->click();
    EXPECT_FALSE(notice->isVisible());
}

namespace {

QString bankedOfFirstWord(const QString &table)
{
    dbf::Table food(table, dbf::OpenMode::ReadOnly, Key);
    // Empty string when the table has no records.
    return food.first() ? food.field(CategoryLayout::Banked).text().trimmed() : QString();
}

// Loads the combo's current pair and comes back to the manager through the main window.
void loadAndReturn(Program &program)
{
    // ASSERT in a void helper only returns from the helper; the calling test keeps running unless
    // it checks for fatal failures itself.
    program.control<QPushButton>("cmdContinue")->click();
    FrmMenu *menu = program.windows.mainWindow();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible() && menu->laidOut(); }));
}

void backToManager(Program &program)
{
    // Uses the main window's command, the same path as the round trip in the download test.
    program.windows.mainWindow()->findChild<QAction *>("mnuLanguageManager")->trigger();
    ASSERT_TRUE(program.manager()->isVisible());
}

// Opens Uninstall Language from the manager's menu.
frmUninstall *openUninstall(Program &program)
{
    auto *command = program.manager()->findChild<QAction *>("mnuUninstall");
    // Expectations rather than assertions, so a missing window still returns null and each caller
    // asserts on it.
    EXPECT_TRUE(command->isVisible());
    command->trigger();
    auto *window = program.manager()->findChild<frmUninstall *>();
    EXPECT_TRUE(window && window->isVisible());
    return window;
}

// Like Program::control() but for any window, such as the uninstall dialog.
template<typename T> T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

} // namespace

TEST(UninstallLanguageTest, KeepingDataThenInstallingAgainFindsTheLearnersProgress)
{
    Program program;
    // Trash is placed under XDG_DATA_HOME, so redirecting it into the installation lets the test
    // inspect what was trashed.
    EnvOverride trash("XDG_DATA_HOME", QFile::encodeName(program.installation.root() + "/share"));
    ASSERT_TRUE(program.run());
    ASSERT_TRUE(program.install("German"));
    loadAndReturn(program);
    ASSERT_EQ(program.session.learningLanguage, "German");
    const QString data = program.session.userDataFolder;
    {
        dbf::Table food(data + "/food.dbf", dbf::OpenMode::ReadWrite, Key);
        ASSERT_TRUE(food.first());
        // Marks the first German word as banked, the progress that must survive the uninstall.
        food.field(CategoryLayout::Banked).assign(CategoryLayout::Yes);
    }
    backToManager(program);

    frmUninstall *window = openUninstall(program);
    ASSERT_TRUE(window);
    auto *combo = child<QComboBox>(window, "cmbLanguages");
    // Index 0 is a placeholder, so index 1 is English-German.
    EXPECT_EQ(items(combo),
              (QStringList { "Select Language", "English-German", "English-Spanish" }));
    auto *uninstall = child<QPushButton>(window, "cmdUninstall");
    EXPECT_FALSE(uninstall->isEnabled());
    // The data options stay disabled until a real language is chosen.
    EXPECT_FALSE(child<QWidget>(window, "UniFrame1")->isEnabled());
    combo->setCurrentIndex(1);
    EXPECT_EQ(uninstall->text(), "Uninstall English-German");
    EXPECT_TRUE(child<QWidget>(window, "UniFrame1")->isEnabled());
    // optData_1 is the choice that keeps the learner's data, as this test's name and the kept food
    // table show.
    child<QRadioButton>(window, "optData_1")->click();
    // Cleared so texts() only holds this step's messages; the queued Yes answers the confirmation
    // box.
    program.dialogs.shown.clear();
    program.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    uninstall->click();

    EXPECT_EQ(program.dialogs.texts(),
              (QStringList { "Are you sure you want to Uninstall English-German",
                             "English-German removed successfully" }));
    // The uninstall window goes away on its own after success, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.manager()->findChild<frmUninstall *>(); }));
    const QString root = program.installation.root();
    EXPECT_FALSE(program.record("German").installed);
    EXPECT_FALSE(QFileInfo::exists(program.installation.programFolder() + "/German"));
    EXPECT_FALSE(QFileInfo::exists(root + "/audio/German"));
    // Program files are removed outright; only user data may go to the trash, as the deletion test
    // shows.
    EXPECT_TRUE(trashedPaths(root + "/share/Trash").isEmpty())
        << "the program's own files are removed, not put in the learner's trash";
    EXPECT_EQ(bankedOfFirstWord(data + "/food.dbf"), "Yes");
    // The language in use is unloaded; the manager offers German for installing again.
    EXPECT_EQ(program.session.learningLanguage, QString());
    EXPECT_EQ(items(program.control<QComboBox>("cmbLanguage")), QStringList { "English-Spanish" });
    auto *grid = program.control<QTableWidget>("flx1");
    const int row = program.row("German");
    EXPECT_FALSE(grid->item(row, 2)->data(Qt::UserRole).toBool());
    EXPECT_EQ(grid->item(row, 3)->text(), "2 MB");
    ASSERT_TRUE(program.installButton("German"));
    EXPECT_TRUE(program.installButton("German")->isEnabled());

    // Reopened, the manager still lists German as not installed.
    program.windows.closeLanguageManager(program.session);
    program.session.openedFrom = "menu";
    program.windows.showLanguageManager(program.session);
    ASSERT_TRUE(program.installButton("German"));
    EXPECT_EQ(items(program.control<QComboBox>("cmbLanguage")), QStringList { "English-Spanish" });

    // Installed again from the kept package, without a download: the progress is still there.
    program.server.requests.clear();
    program.installButton("German")->click();
    // The package kept in install/Full is found again, so no download is needed.
    EXPECT_EQ(program.control<QPushButton>("cmdDownload")->text(), "Continue Installation");
    ASSERT_TRUE(program.install("German"));
    EXPECT_TRUE(program.server.requests.isEmpty());
    loadAndReturn(program);
    // The same data folder is reused after reinstalling, so the banked word is still Yes.
    EXPECT_EQ(program.session.userDataFolder, data);
    EXPECT_EQ(bankedOfFirstWord(data + "/food.dbf"), "Yes");
    EXPECT_FALSE(program.windows.endRequested());
}

TEST(UninstallLanguageTest, DeletingTheLastLanguageWithItsDataEmptiesTheList)
{
    Program program;
    EnvOverride trash("XDG_DATA_HOME", QFile::encodeName(program.installation.root() + "/share"));
    program.session.saveSetting("Learner\\General\\language", "DefaultLanguage", "Spanish");
    ASSERT_TRUE(program.run());
    // Spanish, preselected by DefaultLanguage, is loaded to create its user data folder.
    loadAndReturn(program);
    const QString data = program.session.userDataFolder;
    ASSERT_TRUE(QFileInfo::exists(data + "/food.dbf"));
    backToManager(program);

    frmUninstall *window = openUninstall(program);
    ASSERT_TRUE(window);
    auto *combo = child<QComboBox>(window, "cmbLanguages");
    auto *uninstall = child<QPushButton>(window, "cmdUninstall");
    program.dialogs.shown.clear();
    combo->setCurrentIndex(1);
    // Going back to the placeholder must disable Uninstall and reset its text.
    combo->setCurrentIndex(0); // "Select Language" again
    EXPECT_FALSE(uninstall->isEnabled());
    EXPECT_EQ(uninstall->text(), "Uninstall");
    combo->setCurrentIndex(1);
    // With no data option chosen the click only shows messages; the Spanish module stays in place.
    uninstall->click(); // no data option chosen
    EXPECT_EQ(program.dialogs.texts(),
              (QStringList { "Please select the language you want to remove",
                             "Select an option whether to delete user data or not" }));
    EXPECT_TRUE(QFileInfo::exists(program.installation.programFolder() + "/Spanish"));

    // Answering No leaves everything as it was.
    child<QRadioButton>(window, "optData_2")->click();
    // Answering No to the confirmation leaves both the record and the data as they were.
    program.dialogs.boxAnswers.enqueue(DialogResult::No);
    uninstall->click();
    EXPECT_TRUE(program.record("Spanish").installed);
    EXPECT_TRUE(QFileInfo::exists(data + "/food.dbf"));

    program.dialogs.shown.clear();
    program.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    uninstall->click();
    EXPECT_EQ(program.dialogs.texts().value(1), "English-Spanish removed successfully");
    EXPECT_FALSE(QFileInfo::exists(data));
    // Unlike program files, the learner's data folder is moved to the trash, not deleted.
    EXPECT_TRUE(trashedPaths(program.installation.root() + "/share/Trash").contains(data));
    EXPECT_FALSE(program.record("Spanish").installed);
    // No language left: nothing to load, nothing to uninstall.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.manager()->findChild<frmUninstall *>(); }));
    // With no installed language left, loading, the default box and Uninstall are all unavailable,
    // and Spanish gets an Install button.
    EXPECT_EQ(program.control<QComboBox>("cmbLanguage")->count(), 0);
    EXPECT_FALSE(program.control<QComboBox>("cmbLanguage")->isEnabled());
    EXPECT_FALSE(program.control<QPushButton>("cmdContinue")->isEnabled());
    EXPECT_FALSE(program.control<QCheckBox>("chkDefault")->isEnabled());
    EXPECT_FALSE(program.manager()->findChild<QAction *>("mnuUninstall")->isVisible());
    EXPECT_TRUE(program.installButton("Spanish"));
}

TEST(LanguageManagerTest, CheckForUpdatesRunsTheCheckAndClosesTheManagerForAnUpdate)
{
    struct Case
    {
        const char *name;
        bool network;
        bool updateStarted; // what the check does
        bool checked;
        bool closes;
    };
    // Fields give the network state, what the check does, whether the check is expected to run and
    // whether the manager is expected to close.
    const Case cases[] = {
        { "no network", false, false, false, false },
        { "nothing to update", true, false, true, false },
        { "update started", true, true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        ASSERT_TRUE(program.run());
        program.windows.closeLanguageManager(program.session);

        int checks = 0;
        frmLanguages::Services services;
        // Network state and the update check are both supplied by the test, so no real network is
        // touched.
        services.networkUp = [&] { return c.network; };
        services.checkForUpdates = [&] {
            ++checks;
            program.session.updateStarted = c.updateStarted;
        };
        frmLanguages manager(program.session, program.dialogs, services);
        // Without this, closing this last visible window could quit the application during the
        // test.
        manager.setAttribute(Qt::WA_QuitOnClose, false);
        program.own = &manager;
        program.session.openedFrom = "menu";
        manager.start();
        program.dialogs.shown.clear();
        auto *entry = program.control<QAction>("mnuCheckforupdates");
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        // The check runs only when the network is up; otherwise a message is shown instead.
        EXPECT_EQ(checks, c.checked ? 1 : 0);
        EXPECT_EQ(program.dialogs.texts(),
                  c.network ? QStringList()
                            : QStringList { "Unanable to contact Glossarion Website. Please check "
                                            "your internet connection" });
        // The manager closes only when the check reports an update started.
        EXPECT_EQ(manager.isVisible(), !c.closes);
        EXPECT_EQ(program.session.openedFrom, "menu");
    }
}
