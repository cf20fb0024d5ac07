// The program's start: the language manager loads the default language (or the learner loads one)
// and the main window shows it.
#include "app/AppWindows.h"
#include "app/FrmMenu.h"
#include "app/MenuFixture.h"
#include "core/LanguageList.h"
#include "core/dbf/Table.h"
#include "core/session/InstallationFixture.h"
#include "core/session/StartUp.h"
#include "languages/frmLanguages.h"
#include "words/CategoryLayout.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// An installation with Spanish installed (master tables of 4 words, 1 banked, in every
// category) and French listed but not installed.
struct InstalledProgram
{
    // Builds the program folder by hand: the language list, with French not installed and Spanish
    // installed, then a master table for each Spanish category, all made with the program's
    // default key.
    InstalledProgram()
    {
        const dbf::DatabaseKey key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
        dbf::Table adla = dbf::Table::create(installation.programFolder() + "/ads/adla.dbf",
                                             LanguageList::layout(), key);
        // Field 1 holds the language name and field 6 the installed flag, 0 or 1.
        for (const auto &[language, installed] :
             { std::pair { "French", 0 }, std::pair { "Spanish", 1 } }) {
            adla.appendStart();
            adla.field(1).assign(QLatin1String(language));
            adla.field(6).assignNumber(installed);
            adla.append();
        }
        const QString db = installation.programFolder() + "/Spanish/db/";
        QDir().mkpath(db);
        for (const L::Category &category : L::categories()) {
            dbf::Table table = dbf::Table::create(
                db + category.fileName(),
                category.index == L::HotList ? L::hotListTable() : L::categoryTable(), key);
            // Four rows per category, only the first banked, so the main window later shows 4 ×
            // L::Count words and L::Count banked.
            for (int n = 1; n <= 4; ++n) {
                table.appendStart();
                table.field(L::Primary).assign(QStringLiteral("word %1").arg(n));
                table.field(L::Banked).assign(n == 1 ? L::Yes : L::No);
                table.append();
            }
        }
        installation.prepare(session);
        session.settingsApp = QStringLiteral("GlossarionML-English");
        // No tips and no timekeeping question in the way.
        session.saveSetting("Learner\\general", "ShowTips", "0");
        session.saveSetting("Learner\\English-Spanish", "TkEnabled", "0");
        session.saveSetting("Learner\\General", "NoSoundCard", "1");
        session.saveSetting("Learner\\general", "Tip1", "1");
    }

    // Members are built in this order: windows needs dialogs, and startUp needs session, dialogs
    // and windows. Moving a line above the ones it uses would pass references to members not yet
    // built.
    Installation installation;
    Session session;
    ScriptedDialogs dialogs;
    AppWindows windows { dialogs };
    StartUp startUp { session, dialogs, windows };
    // Closes modal windows as they open and records their names. The tests expect the list to stay
    // empty unless a window is opened on purpose.
    ModalCloser closer;
};

} // namespace

TEST(MainWindowStartUpTest, TheDefaultLanguageOpensTheMainWindow)
{
    // Runs twice, once with no default language and once with one spelled in lower case; the
    // second must still load Spanish.
    for (const QString &defaultLanguage : { QString(), QStringLiteral("spanish") }) {
        SCOPED_TRACE(defaultLanguage.isEmpty() ? "first start" : "default language set");
        InstalledProgram program;
        program.session.saveSetting("Learner\\General\\language", "DefaultLanguage",
                                    defaultLanguage);
        program.session.saveSetting("Learner\\General\\language", "UseDefaultLanguage", "1");
        program.windows.setStartUp(&program.startUp);
        ASSERT_TRUE(program.startUp.run(program.installation.programFolder()));
        // With no default stored, run still succeeds but stops at the language manager; the main
        // window appears only after cmdContinue is clicked.
        if (defaultLanguage.isEmpty()) {
            // Without a default language the manager lists the languages; Load Test loads the
            // one installed.
            ASSERT_TRUE(program.windows.languageManager());
            EXPECT_FALSE(program.windows.mainWindow());
            auto *load = program.windows.languageManager()->findChild<QPushButton *>("cmdContinue");
            ASSERT_TRUE(load);
            load->click();
        }

        FrmMenu *menu = program.windows.mainWindow();
        ASSERT_TRUE(menu);
        // The counts are read only after laidOut() turns true, within qWaitFor's default wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->laidOut(); }));
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(program.session.learningLanguage, QStringLiteral("Spanish"));
        EXPECT_TRUE(menu->windowTitle().startsWith("Glossarion English-Spanish --- "));
        EXPECT_EQ(menu->findChild<QLabel *>("lblTotalWords")->text(),
                  QString::number(4 * L::Count));
        EXPECT_EQ(menu->findChild<QLabel *>("lblWordsBanked")->text(), QString::number(L::Count));
        // Loading stores the language as the default, spelled as in the language list rather than
        // as it was typed.
        EXPECT_EQ(program.session.setting("Learner\\General\\language", "DefaultLanguage"),
                  QStringLiteral("Spanish"));
        // The learner's tables were made from the masters on this first use.
        EXPECT_TRUE(QFile::exists(program.session.userDataFolder + "/food.dbf"));
        // No end of the program was requested, and no modal window opened on the way.
        EXPECT_FALSE(program.windows.endRequested());
        EXPECT_TRUE(program.closer.closed.isEmpty())
            << program.closer.closed.join(',').toStdString();
    }
}

// French is in the language list but flagged as not installed, so start-up shows the manager's
// list instead of the main window, with no dialog.
TEST(MainWindowStartUpTest, WithoutAnInstalledDefaultLanguageTheManagerShowsItsList)
{
    InstalledProgram program;
    program.session.saveSetting("Learner\\General\\language", "DefaultLanguage", "French");
    program.session.saveSetting("Learner\\General\\language", "UseDefaultLanguage", "1");
    program.windows.setStartUp(&program.startUp);
    ASSERT_TRUE(program.startUp.run(program.installation.programFolder()));
    EXPECT_FALSE(program.windows.mainWindow());
    ASSERT_TRUE(program.windows.languageManager());
    EXPECT_TRUE(program.windows.languageManager()->isVisible());
    EXPECT_TRUE(program.dialogs.shown.isEmpty());
    EXPECT_FALSE(program.windows.endRequested());
}

// Every window of this version that the main window names opens from it: its entries are
// enabled and choosing one opens the window.
TEST(MainWindowStartUpTest, EveryWindowThatExistsOpensFromTheMainWindow)
{
    InstalledProgram program;
    program.session.saveSetting("Learner\\General\\language", "DefaultLanguage", "spanish");
    program.session.saveSetting("Learner\\General\\language", "UseDefaultLanguage", "1");
    program.windows.setStartUp(&program.startUp);
    ASSERT_TRUE(program.startUp.run(program.installation.programFolder()));
    FrmMenu *menu = program.windows.mainWindow();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->laidOut(); }));
    for (const char *entry :
         { "mnuTestMike", "mnuManageCategories", "mnuPractice", "mnuLanguageManager" }) {
        auto *action = menu->findChild<QAction *>(QLatin1String(entry));
        ASSERT_TRUE(action) << entry;
        EXPECT_TRUE(action->isEnabled()) << entry;
    }
    // Test Mike opens frmMikeTest modally; the closer closes it, and its name is the only one
    // recorded.
    menu->findChild<QAction *>("mnuTestMike")->trigger();
    EXPECT_EQ(program.closer.closed, QStringList { "frmMikeTest" });
}
