/*
 * Runs StartUp against a scratch installation built by the Installation fixture, covering both the
 * whole start-up through run() and the later language switch through loadLanguage(). Each
 * StartUpRun holds a Session, scripted dialogs and recording windows, and the installation
 * prepares the session. The tests then compare the session's fields, the list of window calls in
 * order, and the dialogs that were shown. run() returns false when the program has to stop.
 * loadLanguage() returns false when the chosen language cannot be used, and in that case leaves
 * the language manager in charge.
 */
#include "core/session/InstallationFixture.h"

#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"
#include "core/session/StartUp.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// startUp is initialised from the three members above it, so it is declared last: members are
// built in declaration order, and moving it up would hand StartUp objects that are not yet
// constructed.
struct StartUpRun
{
    // The body runs only after every member, startUp included, has been constructed, so the
    // session is prepared after StartUp already exists and before run() is called.
    explicit StartUpRun(Installation &installation) { installation.prepare(session); }
    Session session;
    ScriptedDialogs dialogs;
    RecordingWindows windows;
    StartUp startUp { session, dialogs, windows };
};

TEST(StartUp, ReadsTheInstallationAndShowsTheLanguageManager)
{
    Installation inst;
    // An empty flag.txt in the program folder; the test expects run() to delete it.
    QFile flag(inst.programFolder() + QStringLiteral("/flag.txt"));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();

    StartUpRun run(inst);
    Session &s = run.session;
    // Set beforehand so that the false value checked after run() shows that start-up resets it.
    s.dialogAnswer = true;
    ASSERT_TRUE(run.startUp.run(inst.programFolder()));

    EXPECT_FALSE(QFile::exists(flag.fileName()));
    EXPECT_EQ(s.primaryLanguage, QStringLiteral("English"));
    EXPECT_EQ(s.userName, QStringLiteral("Learner"));
    EXPECT_TRUE(s.programInstalled);
    EXPECT_FALSE(s.firstRun);
    EXPECT_EQ(s.micDevice, 1);
    EXPECT_EQ(s.archivePassword, QStringLiteral("pw"));
    // programParent is the absolute form of the installation root, and the help file below is
    // built from it.
    EXPECT_EQ(s.programParent, QDir(inst.root()).absolutePath());
    EXPECT_EQ(s.adsFolder, inst.programFolder() + QStringLiteral("/ads"));
    EXPECT_EQ(s.settingsApp, QStringLiteral("GlossarionML-English"));
    EXPECT_EQ(s.mainTitle, QStringLiteral("Glossarion Multilanguage - English"));
    EXPECT_EQ(s.osFamily, QStringLiteral("nt"));
    // English has help number 1 in LanguageNames, which gives the name help1.chm.
    EXPECT_EQ(s.helpFile, s.programParent + QStringLiteral("/help1.chm"));
    // Text 111 comes from the interface texts loaded at start-up, while 601 has none and reads as
    // an empty string.
    EXPECT_EQ(s.text(111), QStringLiteral("text 111"));
    EXPECT_EQ(s.text(601), QString());
    EXPECT_FALSE(s.dialogAnswer);
    // A completed installation opens only the microphone window and then the language manager, and
    // shows no dialog.
    EXPECT_EQ(run.windows.calls,
              (QStringList { QStringLiteral("microphone"), QStringLiteral("languages") }));
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

// An installation built with false as its second argument gives a first run: the install window
// follows the microphone window, and its leaveInstallation answer decides what happens next. When
// true, run() returns false and the language manager never opens; when false, start-up goes on to
// the languages window.
TEST(StartUp, FirstRunInstallationDecidesWhetherTheProgramGoesOn)
{
    for (const bool leave : { true, false }) {
        Installation inst(QStringLiteral("English"), false);
        StartUpRun run(inst);
        run.windows.leaveInstallation = leave;
        EXPECT_EQ(run.startUp.run(inst.programFolder()), !leave);
        EXPECT_TRUE(run.session.firstRun);
        const QStringList expected = leave ? QStringList { "microphone", "install" }
                                           : QStringList { "microphone", "install", "languages" };
        EXPECT_EQ(run.windows.calls, expected);
    }
}

TEST(StartUp, MicrophoneIsSettledWheneverThereIsSound)
{
    struct Case
    {
        bool sound;
        int device;
        bool detects;
    };
    // The microphone window is shown whenever there is sound output, whether the stored device is
    // 0 or 2, and never without sound.
    for (const Case c :
         { Case { true, 0, true }, Case { true, 2, true }, Case { false, 0, false } }) {
        Installation inst(QStringLiteral("English"), true, c.device);
        StartUpRun run(inst);
        run.windows.soundOutput = c.sound;
        ASSERT_TRUE(run.startUp.run(inst.programFolder()));
        EXPECT_EQ(run.windows.calls.contains(QStringLiteral("microphone")), c.detects);
    }
}

TEST(StartUp, MissingOrDamagedSystemTablesEndTheProgram)
{
    struct Case
    {
        const char *file;
        bool damage; // garbage instead of a missing file
        const char *title;
        const char *text;
    };
    // adg.dbf and ada.dbf each fail with their own dialog title. For a missing file the full
    // message is required, but for a damaged one only the file name must appear in the text.
    const Case cases[] = {
        { "adg.dbf", false, "error", "adg.dbf not found. Unable to continue" },
        { "ada.dbf", false, "ERROR 11)",
          "An Important Glossarion file is missing or corrupt. Please re-install Glossarion." },
        { "adg.dbf", true, "error", "adg.dbf" },
        { "ada.dbf", true, "ERROR 11)", "ada.dbf" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.damage ? " damaged" : " missing"));
        Installation inst;
        const QString path = inst.programFolder() + QStringLiteral("/ads/") + QLatin1String(c.file);
        // The file is removed in every case, so a damaged case writes a new file rather than
        // overwriting the start of the real table.
        QFile::remove(path);
        if (c.damage) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 50 is the length of the literal without its terminating zero, so exactly the
            // literal's characters are written.
            f.write(QByteArray("\x03 not really a table, only its first byte is right", 50));
        }
        StartUpRun run(inst);
        EXPECT_FALSE(run.startUp.run(inst.programFolder()));
        // Exactly one error dialog, and (below) no window call: the failure stops start-up before
        // the microphone or any other window.
        ASSERT_EQ(run.dialogs.shown.size(), 1);
        EXPECT_EQ(run.dialogs.shown[0].title, QLatin1String(c.title));
        EXPECT_TRUE(run.dialogs.shown[0].text.contains(QLatin1String(c.text)))
            << run.dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(run.windows.calls.isEmpty());
    }
}

TEST(StartUp, ArabicProgramFolderIsNonLatinBeforeAnyLanguage)
{
    Installation inst(QStringLiteral("Arabic"));
    StartUpRun run(inst);
    ASSERT_TRUE(run.startUp.run(inst.programFolder()));
    // The flag comes from the program folder's language at start-up, before any learning language
    // is loaded.
    EXPECT_TRUE(run.session.nonLatinScript);
    EXPECT_EQ(run.session.settingsApp, QStringLiteral("GlossarionML-Arabic"));
}

TEST(StartUp, PortuguesebHasHelpNumberZero)
{
    Installation inst(QStringLiteral("Portugueseb"));
    StartUpRun run(inst);
    ASSERT_TRUE(run.startUp.run(inst.programFolder()));
    // Portugueseb has help number 0 in LanguageNames, so the help file becomes help0.chm.
    EXPECT_EQ(run.session.helpFile, run.session.programParent + QStringLiteral("/help0.chm"));
}

TEST(StartUp, DatabaseKeyIsASettingOfTheInstallation)
{
    Installation inst;
    const QString other = QStringLiteral("another key of this installation, 32 bytes+");
    {
        // Re-key the system tables as an installation with its own key would have them.
        const dbf::DatabaseKey oldKey = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
        // Each system table is rebuilt under a new key: its field layout is copied into a new
        // table created with that key, then every record is copied field by field as text, and the
        // copy replaces the original.
        const dbf::DatabaseKey newKey = dbf::DatabaseKey::fromText(other);
        for (const char *name : { "adg.dbf", "ada.dbf" }) {
            const QString path
                = inst.programFolder() + QStringLiteral("/ads/") + QLatin1String(name);
            dbf::Table source(path, dbf::OpenMode::ReadOnly, oldKey);
            QList<dbf::FieldSpec> fields;
            // Field numbers run from 1 to fieldCount() inclusive.
            for (int i = 1; i <= source.fieldCount(); ++i) {
                const dbf::FieldLayout &l = source.layout(i);
                fields.append({ l.name, l.type, l.width, l.decimals });
            }
            const QString copy = path + QStringLiteral(".new");
            dbf::Table target = dbf::Table::create(copy, fields, newKey);
            // first() places the table on the first record and skip() moves to the next; either
            // returns false when there is no record left, which ends the loop, so an empty table
            // copies nothing.
            for (bool more = source.first(); more; more = source.skip()) {
                target.appendStart();
                for (int i = 1; i <= source.fieldCount(); ++i)
                    target.field(i).assign(source.field(i).text());
                target.append();
            }
            // Both tables are closed before the original is removed and the copy renamed over it.
            target.close();
            source.close();
            QFile::remove(path);
            QFile::rename(copy, path);
        }
    }
    {
        StartUpRun run(inst);
        // The inner scope ends this first run before the second StartUpRun is built over the same
        // installation.
        EXPECT_FALSE(run.startUp.run(inst.programFolder())) << "the default key no longer fits";
    }
    StartUpRun run(inst);
    // Storing the new key under the machine root's DatabaseKey value lets the same installation
    // start, and the learner's name is read from the re-keyed tables.
    run.session.machine->writeText(QStringLiteral("HKLM\\Software\\GlossarionML Full\\DatabaseKey"),
                                   other);
    ASSERT_TRUE(run.startUp.run(inst.programFolder()));
    EXPECT_EQ(run.session.userName, QStringLiteral("Learner"));
}

// Each test starts from a finished start-up with three extra languages installed.
class LoadLanguage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *language : { "Spanish", "Chineses", "Arabic" })
            inst.addLanguage(QLatin1String(language));
        ASSERT_TRUE(run.startUp.run(inst.programFolder()));
        // Calls made by run() are cleared so that each test sees only the window calls of
        // loadLanguage().
        run.windows.calls.clear();
    }
    Installation inst;
    // Declared after inst because its constructor prepares the session from that installation.
    StartUpRun run { inst };
};

TEST_F(LoadLanguage, FirstLoadCreatesTheLearnersDataFromTheMasters)
{
    Session &s = run.session;
    // The second argument true shows up below as UseDefaultLanguage 1; the next test passes false
    // and reads 0.
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), true));

    EXPECT_EQ(s.learningLanguage, QStringLiteral("Spanish"));
    EXPECT_EQ(s.learningLanguageTitle, QStringLiteral("Spanish"));
    EXPECT_TRUE(s.accentedLearning);
    EXPECT_FALSE(s.specialFont);
    EXPECT_EQ(s.pairSection, QStringLiteral("Learner\\English-Spanish"));
    // The learner's data folder lies under the documents folder, in a subfolder named for the user
    // and then for the learning language, while adsFolder moves into that language's folder of the
    // program.
    EXPECT_EQ(s.userDataFolder,
              inst.documents() + QStringLiteral("/Glossarion Data/Learner/Spanish"));
    EXPECT_EQ(s.adsFolder, inst.programFolder() + QStringLiteral("/Spanish/ads"));
    EXPECT_TRUE(s.menuRefreshNeeded);
    // The language manager is closed before the main window opens.
    EXPECT_EQ(run.windows.calls, (QStringList { "close languages", "main" }));

    ASSERT_EQ(run.dialogs.shown.size(), 1);
    EXPECT_EQ(run.dialogs.shown[0].kind, QStringLiteral("window"));
    // A first load shows a single notice of kind "window" about the first time the language is
    // used, with messageOkOnly left false.
    EXPECT_TRUE(run.dialogs.shown[0].text.startsWith(QStringLiteral("As this is the first time")));
    EXPECT_FALSE(s.messageOkOnly);

    // Exactly the two master tables of the language are copied into the new data folder.
    const QStringList copied = QDir(s.userDataFolder).entryList(QDir::Files);
    EXPECT_EQ(copied, (QStringList { "cats.dbf", "food.dbf" }));
    {
        // The copies are the learner's own: they can be written.
        dbf::Table food(s.userDataFolder + QStringLiteral("/food.dbf"), dbf::OpenMode::ReadWrite,
                        s.databaseKey);
        ASSERT_TRUE(food.first());
        EXPECT_EQ(food.field(1).text(), QStringLiteral("Spanish food.dbf"));
        // The assignment shows that the copy was opened for writing with the session's database
        // key.
        food.field(1).assign(QStringLiteral("changed"));
    }
    EXPECT_EQ(
        s.setting(QStringLiteral("Learner\\General\\language"), QStringLiteral("DefaultLanguage")),
        QStringLiteral("Spanish"));
    // The same section and key, spelled in other letter cases, still find the stored value.
    EXPECT_EQ(s.setting(QStringLiteral("learner\\general\\LANGUAGE"),
                        QStringLiteral("usedefaultlanguage")),
              QStringLiteral("1"));
    EXPECT_EQ(s.setting(QStringLiteral("Learner\\English-Spanish\\Categories"),
                        QStringLiteral("FirstPhrasesP")),
              QStringLiteral("1"));
    // The last language is also stored in the machine register, under the primary language.
    EXPECT_EQ(
        s.machine->read(QStringLiteral("HKLM\\Software\\GlossarionML Full\\English\\LastLanguage")),
        QStringLiteral("Spanish"));
}

TEST_F(LoadLanguage, SecondLoadDoesNotCopyAgain)
{
    Session &s = run.session;
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
    const QString food = s.userDataFolder + QStringLiteral("/food.dbf");
    // The table is removed after the first load, so its absence after the second load shows that
    // nothing was copied again.
    ASSERT_TRUE(QFile::remove(food));
    run.dialogs.shown.clear();

    // Spanish-English loads the same learning language into the same data folder; no first-time
    // notice follows and UseDefaultLanguage records the false argument.
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("Spanish-English"), false));
    EXPECT_FALSE(QFile::exists(food));
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_EQ(s.setting(QStringLiteral("Learner\\General\\language"),
                        QStringLiteral("UseDefaultLanguage")),
              QStringLiteral("0"));
}

// Loading the language opens the data folder: a change of several tables that a crash cut off
// after its record was written is finished, one cut off before is dropped, and the temporary
// tables are gone either way.
TEST_F(LoadLanguage, AnInterruptedChangeOfSeveralTablesIsSettledBeforeTheTablesAreUsed)
{
    Session &s = run.session;
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
    const QDir data(s.userDataFolder);
    // The unrecorded round runs first and leaves the tables with their old values, so the recorded
    // round starts from the same state.
    for (const bool recorded : { false, true }) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        std::vector<dbf::TableSetReplacement::Step> steps;
        for (const char *name : { "food.dbf", "cats.dbf" }) {
            // Temporary names start with a dot, so the final listing has to include hidden files
            // to catch any leftovers.
            const QString temporary = QStringLiteral(".%1.Ab12Cd").arg(QLatin1String(name));
            ASSERT_TRUE(QFile::copy(data.filePath(QLatin1String(name)), data.filePath(temporary)));
            // Each temporary copy gets the value "new" in field 1 of its first record, which is
            // how the final check tells a finished change from a dropped one.
            dbf::Table copy(data.filePath(temporary), dbf::OpenMode::ReadWrite, s.databaseKey);
            ASSERT_TRUE(copy.first());
            copy.field(1).assign(QStringLiteral("new"));
            steps.push_back({ QLatin1String(name), temporary });
        }
        // The first rename was done when the crash came.
        if (recorded) {
            // The record holds the encoded list of steps, and is written before any rename, as the
            // change itself would write it.
            QFile record(dbf::TableSetReplacement::recordPath(s.userDataFolder));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(dbf::TableSetReplacement::encode(steps));
            record.close();
            // Only food.dbf has been replaced by its temporary copy, while cats.dbf still holds
            // its old table and its temporary copy is still there.
            ASSERT_TRUE(QFile::remove(data.filePath(QStringLiteral("food.dbf"))));
            ASSERT_TRUE(QFile::rename(data.filePath(steps[0].temporary),
                                      data.filePath(QStringLiteral("food.dbf"))));
        }

        ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
        for (const char *name : { "food.dbf", "cats.dbf" }) {
            dbf::Table table(data.filePath(QLatin1String(name)), dbf::OpenMode::ReadOnly,
                             s.databaseKey);
            ASSERT_TRUE(table.first());
            // With a record, both tables end up holding "new", including cats.dbf, whose rename
            // never happened. Without one, both keep their old values, even though the temporary
            // copies held "new".
            EXPECT_EQ(table.field(1).text() == QStringLiteral("new"), recorded) << name;
        }
        // Only the two tables are left: the temporary copies are gone in both rounds, with
        // QDir::Hidden making sure dot-named files would show up if any were left.
        EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden),
                  (QStringList { "cats.dbf", "food.dbf" }));
    }
}

TEST_F(LoadLanguage, ScriptFlagsFollowTheLanguage)
{
    Session &s = run.session;
    // The pair names the display title, but learningLanguage holds the folder name Chineses and
    // the title is kept apart.
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Chinese (Simplified)"), false));
    EXPECT_EQ(s.learningLanguage, QStringLiteral("Chineses"));
    EXPECT_EQ(s.learningLanguageTitle, QStringLiteral("Chinese (Simplified)"));
    EXPECT_TRUE(s.chineseLearning);
    EXPECT_TRUE(s.nonLatinScript);
    EXPECT_TRUE(s.specialFont);
    EXPECT_EQ(s.specialFontMenuName, QStringLiteral("&Simsun"));

    // A name without a pair still loads. chineseLearning turns false again, so the script flags
    // are worked out afresh on each load.
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("Arabic"), false));
    EXPECT_TRUE(s.arabicLearning);
    EXPECT_FALSE(s.chineseLearning);
    EXPECT_TRUE(s.specialFont);
    EXPECT_EQ(s.specialFontMenuName, QStringLiteral("&Tahoma"));
}

TEST_F(LoadLanguage, NoLanguageChosenKeepsTheManagerOpen)
{
    // An empty name fails with a single prompt, and the only window call is "focus", which leaves
    // the manager open.
    EXPECT_FALSE(run.startUp.loadLanguage(QString(), false));
    ASSERT_EQ(run.dialogs.shown.size(), 1);
    EXPECT_EQ(run.dialogs.shown[0].title, QStringLiteral("Load Language"));
    EXPECT_EQ(run.dialogs.shown[0].text,
              QStringLiteral("Please select the language you would like to test on"));
    EXPECT_EQ(run.windows.calls, QStringList { QStringLiteral("focus") });
}

TEST_F(LoadLanguage, MissingMasterTablesLeaveNoDataFolderBehind)
{
    Session &s = run.session;
    // Removing the language's db folder takes away the master tables that a first load copies.
    QDir(inst.programFolder() + QStringLiteral("/Spanish/db")).removeRecursively();
    EXPECT_FALSE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
    // The folder that a failed setup would have made is gone, and the main window is never opened.
    EXPECT_FALSE(QFileInfo::exists(s.userDataFolder));
    EXPECT_TRUE(run.dialogs.texts().last().contains(QStringLiteral("could not be set up")));
    EXPECT_FALSE(run.windows.calls.contains(QStringLiteral("main")));

    // Once the masters are back the next load creates the folder.
    inst.addLanguage(QStringLiteral("Spanish"));
    // After addLanguage puts the masters back, the same load succeeds and copies them.
    EXPECT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
    EXPECT_TRUE(QFileInfo::exists(s.userDataFolder + QStringLiteral("/food.dbf")));
}

TEST_F(LoadLanguage, TextsStayThoseOfThePrimaryLanguage)
{
    Session &s = run.session;
    // The loaded texts are replaced by two empty entries, so text 455 can only come back if
    // loadLanguage reads the texts again.
    s.interfaceTexts = { {}, {} };
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
    EXPECT_EQ(s.text(455), QStringLiteral("text 455"));
}

TEST_F(LoadLanguage, TextsChangedOnDiskAreReadAgain)
{
    Session &s = run.session;
    {
        // Record 455 is changed in place through dbf::Table with the session's key, and the table
        // is closed at the end of the scope.
        dbf::Table adg(inst.programFolder() + QStringLiteral("/ads/adg.dbf"),
                       dbf::OpenMode::ReadWrite, s.databaseKey);
        ASSERT_TRUE(adg.go(455));
        adg.field(2).assign(QStringLiteral("an updated text"));
    }
    QFile adg(inst.programFolder() + QStringLiteral("/ads/adg.dbf"));
    ASSERT_TRUE(adg.open(QIODevice::ReadWrite));
    // The modification time is moved five seconds ahead, so it differs from the time the file had
    // when run() first read it.
    adg.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    adg.close();
    ASSERT_TRUE(run.startUp.loadLanguage(QStringLiteral("English-Spanish"), false));
    EXPECT_EQ(s.text(455), QStringLiteral("an updated text"));
}

} // namespace
