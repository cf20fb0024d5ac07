/*
 * Checks how UserOptions reads and stores the learner's options, lists and imports sound files,
 * changes the study direction and resets timekeeping. Each test builds its own OptionsFixture, so
 * settings, machine values and files start empty in a fresh folder. Values are saved through
 * UserOptions, then checked by reading them back and by reading the raw keys through Session.
 * Tests that change files or tables reopen them afterwards to see what was written.
 */
#include "maintenance/UserOptions.h"

#include "core/LanguageList.h"
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A learner of Spanish with an English interface, settings and machine values in the test's
// folder, and the installation's language list.
struct OptionsFixture
{
    // The user name, pair section and settings name all point at the same learner and language
    // pair. The tests' key paths rely on that match.
    OptionsFixture()
    {
        Session &s = session;
        s.primaryLanguage = QStringLiteral("English");
        s.learningLanguage = QStringLiteral("Spanish");
        s.userName = QStringLiteral("Learner");
        s.settingsApp = QStringLiteral("GlossarionML-English");
        s.pairSection = QStringLiteral("Learner\\English-Spanish");
        s.programParent = dir.path();
        s.programFolder = dir.file(QStringLiteral("program"));
        s.userDataFolder = dir.file(QStringLiteral("data"));
        // The data folder and program/ads are made first, so the settings, tables and sound files
        // written later have a place to go.
        QDir().mkpath(s.userDataFolder);
        QDir().mkpath(s.programFolder + QStringLiteral("/ads"));
        s.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
        s.machine = std::make_unique<Register>(dir.file(QStringLiteral("machine.ini")),
                                               dir.file(QStringLiteral("user.ini")));
        // The language list gets two rows: record 1 is French and record 2 is Spanish.
        // orderMarker(2) therefore reads the learning language's row. Field 1 holds the name.
        dbf::Table adla = dbf::Table::create(adlaPath(), LanguageList::layout(), s.databaseKey);
        for (const char *language : { "French", "Spanish" }) {
            adla.appendStart();
            adla.field(1).assign(QString::fromLatin1(language));
            adla.append();
        }
    }
    QString adlaPath() const { return session.programFolder + QStringLiteral("/ads/adla.dbf"); }
    // Opens the table read-only on every call, so it sees what changeDirection wrote. Trimming
    // strips the padding from the dbf character field, so an unset field compares equal to "".
    QString orderMarker(int record) const
    {
        dbf::Table adla(adlaPath(), dbf::OpenMode::ReadOnly, session.databaseKey);
        adla.go(record);
        return adla.field(8).text().trimmed();
    }

    // Members are destroyed in reverse order, so the session and its settings objects go before
    // the temporary folder.
    TempDir dir;
    Session session;
    ScriptedDialogs dialogs;
};

} // namespace

// With nothing stored, read falls back to these defaults. Only sound slots 0 and 3 are checked.
TEST(UserOptions, DefaultsWhenNothingIsStored)
{
    OptionsFixture f;
    const UserOptions::Values v = UserOptions::read(f.session);
    EXPECT_FALSE(v.autoShuffle);
    EXPECT_EQ(v.showChoices, 0);
    EXPECT_EQ(v.showChoicesTime, 3);
    EXPECT_TRUE(v.showTips);
    EXPECT_TRUE(v.removeWord);
    EXPECT_EQ(v.sounds[0], "Till");
    EXPECT_EQ(v.sounds[3], "Cheer");
    EXPECT_EQ(v.targetMinutes, 30);
    EXPECT_TRUE(v.timeKeepingEnabled);
    EXPECT_EQ(v.updateInterval, "7");
}

// saveGeneral and saveTimeKeeping write separately, and read combines both. saveTimeKeeping also
// updates the session's timeKeepingOn at once, not only the stored key.
TEST(UserOptions, SavedValuesAreReadBackUnderTheirKeys)
{
    OptionsFixture f;
    UserOptions::Values v;
    v.autoShuffle = true;
    v.showChoices = 2;
    v.showChoicesTime = 9;
    v.showTips = false;
    v.removeWord = false;
    v.sounds = { "None", "Gasp", "", "Bell" };
    UserOptions::saveGeneral(f.session, v);
    UserOptions::saveTimeKeeping(f.session, 45, false);

    const UserOptions::Values back = UserOptions::read(f.session);
    EXPECT_TRUE(back.autoShuffle);
    EXPECT_EQ(back.showChoices, 2);
    EXPECT_EQ(back.showChoicesTime, 9);
    EXPECT_FALSE(back.showTips);
    EXPECT_FALSE(back.removeWord);
    EXPECT_EQ(back.sounds, v.sounds);
    EXPECT_EQ(back.targetMinutes, 45);
    EXPECT_FALSE(back.timeKeepingEnabled);
    EXPECT_FALSE(f.session.timeKeepingOn);

    // The keys the other windows read.
    const Session &s = f.session;
    // Test options sit under the pair section's Testing key, general ones under the user's general
    // key, and sounds under General\Sounds. Sound slot 3 is EndOfSession. Booleans are stored as
    // "0"/"1" and minutes as plain text.
    EXPECT_EQ(s.setting(QStringLiteral("Learner\\English-Spanish\\Testing"),
                        QStringLiteral("showchoicestime")),
              "9");
    EXPECT_EQ(s.setting(QStringLiteral("Learner\\general"), QStringLiteral("RemoveWord")), "0");
    EXPECT_EQ(s.setting(QStringLiteral("Learner\\General\\Sounds"), QStringLiteral("EndOfSession")),
              "Bell");
    EXPECT_EQ(s.setting(s.pairSection, QStringLiteral("TkPracticeTime")), "45");
    EXPECT_EQ(s.setting(s.pairSection, QStringLiteral("TkEnabled")), "0");
}

// Each case gets a fresh fixture, so no earlier value leaks in. Updates is "0" only for "Never"
// and "1" for any number of days. Both land in machine values, not user settings.
TEST(UserOptions, UpdateIntervalAndSwitchAreMachineWide)
{
    struct Case
    {
        QString interval;
        QString updates;
    };
    for (const Case &c : { Case { "Never", "0" }, Case { "14", "1" }, Case { "28", "1" } }) {
        OptionsFixture f;
        UserOptions::saveUpdateInterval(f.session, c.interval);
        EXPECT_EQ(f.session.machineValue(QStringLiteral("English\\UpdateInterval")), c.interval);
        EXPECT_EQ(f.session.machineValue(QStringLiteral("English\\Updates")), c.updates);
        EXPECT_EQ(UserOptions::read(f.session).updateInterval, c.interval);
    }
}

TEST(UserOptions, SoundsListedAndFoundWhateverTheirCase)
{
    OptionsFixture f;
    const QString folder = UserOptions::soundsFolder(f.session);
    for (const char *name : { "bell.mp3", "bell.WAV", "Chime.wav", "notes.txt" })
        TestFiles::write(folder + '/' + QString::fromLatin1(name), "x");
    const QStringList names = UserOptions::soundNames(folder);
    EXPECT_EQ(names, QStringList({ "bell", "bell", "Chime" }));

    // Entry 0 is the "None" choice, in any case. A name at list index i is entry i+1, so "chime"
    // at index 2 gives 3, and the first "bell" wins with 1. Unknown or empty names give -1.
    EXPECT_EQ(UserOptions::soundEntry(QStringLiteral("NONE"), names, folder), 0);
    EXPECT_EQ(UserOptions::soundEntry(QStringLiteral("Bell"), names, folder), 1);
    EXPECT_EQ(UserOptions::soundEntry(QStringLiteral("chime"), names, folder), 3);
    EXPECT_EQ(UserOptions::soundEntry(QStringLiteral("Gong"), names, folder), -1);
    EXPECT_EQ(UserOptions::soundEntry(QString(), names, folder), -1);

    // While bell.mp3 exists it is chosen. Once it is removed, bell.WAV is found instead. A name
    // whose only file has another extension gives an empty path.
    EXPECT_EQ(UserOptions::soundFile(folder, QStringLiteral("bell")), folder + "/bell.mp3");
    QFile::remove(folder + "/bell.mp3");
    EXPECT_EQ(UserOptions::soundFile(folder, QStringLiteral("bell")), folder + "/bell.WAV");
    EXPECT_EQ(UserOptions::soundFile(folder, QStringLiteral("notes")), QString());
}

TEST(UserOptions, ImportedSoundLandsOnlyInTheSoundsFolder)
{
    OptionsFixture f;
    const QString folder = UserOptions::soundsFolder(f.session);
    QDir().mkpath(folder);
    TestFiles::write(folder + "/Bell.MP3", "x");
    // home is the test folder's root, which lies outside the sounds folder. It is used below to
    // plant a file a stored name might try to reach.
    const QString home = f.session.programParent;
    struct Case
    {
        const char *chosen;
        const char *target; // below the folder; "" when refused
    };
    const Case cases[] {
        { "/home/me/Chime.wav", "Chime.wav" },
        { "/home/me/bell.mp3", "Bell.MP3" }, // the file already there, whatever its case
        { "/home/me/..\\..\\..\\x.mp3", "" },
        { "/home/me/..\\x.mp3", "" },
        { "/home/me/a\\b.mp3", "" },
        { "/home/me/..mp3", "" },
        { "/home/me/notes.txt", "" },
        { "/home/me/mp3", "" },
        { "/home/me/", "" },
        { "/home/me/sub/", "" },
    };
    // The rule checked for every case: either a path inside the folder with no problem text, or an
    // empty path with problem text. The case list refuses backslashes, dot-dot parts, a name that
    // is only an extension, other extensions and paths ending in a slash. A name that already
    // exists in another case maps to the existing file.
    for (const Case &c : cases) {
        QString problem;
        const QString target
            = UserOptions::importTarget(folder, QString::fromUtf8(c.chosen), &problem);
        if (*c.target) {
            EXPECT_EQ(target, folder + '/' + QString::fromUtf8(c.target)) << c.chosen;
            EXPECT_TRUE(problem.isEmpty()) << c.chosen;
        } else {
            EXPECT_TRUE(target.isEmpty()) << c.chosen << " -> " << target.toStdString();
            EXPECT_FALSE(problem.isEmpty()) << c.chosen;
        }
    }
    // A stored name that reaches outside finds nothing.
    TestFiles::write(home + "/x.mp3", "outside");
    // Although home/x.mp3 now exists, stored names that climb with either separator resolve to
    // nothing.
    EXPECT_EQ(UserOptions::soundFile(folder, QStringLiteral("..\\..\\x")), QString());
    EXPECT_EQ(UserOptions::soundFile(folder, QStringLiteral("../../x")), QString());
}

// Each call flips primaryFirst. Going to the learning language first writes "1" into field 8 of
// its row (Spanish, record 2) and leaves French blank. It also stores PrimaryChanged as "1"; the
// second call clears both back.
TEST(UserOptions, ChangingDirectionMarksTheLanguageListAndTheSetting)
{
    OptionsFixture f;
    ASSERT_TRUE(f.session.primaryFirst);
    ASSERT_TRUE(UserOptions::changeDirection(f.session));
    EXPECT_FALSE(f.session.primaryFirst);
    EXPECT_EQ(f.orderMarker(2), "1");
    EXPECT_EQ(f.orderMarker(1), "");
    EXPECT_EQ(f.session.setting(f.session.pairSection, QStringLiteral("PrimaryChanged")), "1");

    ASSERT_TRUE(UserOptions::changeDirection(f.session));
    EXPECT_TRUE(f.session.primaryFirst);
    EXPECT_EQ(f.orderMarker(2), "");
    EXPECT_EQ(f.session.setting(f.session.pairSection, QStringLiteral("PrimaryChanged")), "0");

    // A language the list does not hold: nothing changes.
    f.session.learningLanguage = QStringLiteral("German");
    QString problem;
    EXPECT_FALSE(UserOptions::changeDirection(f.session, &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_TRUE(f.session.primaryFirst);
    EXPECT_EQ(f.session.setting(f.session.pairSection, QStringLiteral("PrimaryChanged")), "0");
}

// Starts from a one-row, one-field table with timekeeping off and a start date stored. After the
// reset the table has no rows and six fields, so it is rebuilt with its own layout rather than
// just emptied.
TEST(UserOptions, ResetEmptiesTimekeepingAndTurnsItOn)
{
    OptionsFixture f;
    Session &s = f.session;
    s.tkTablePath = s.userDataFolder + QStringLiteral("/tk.dbf");
    {
        // The inner block closes the table before resetTimeKeeping touches the file.
        dbf::Table tk = dbf::Table::create(s.tkTablePath, { { "Date", 'C', 15 } }, s.databaseKey);
        tk.appendStart();
        tk.append();
    }
    s.saveSetting(s.pairSection, QStringLiteral("TKStartDate"), QStringLiteral("2024-01-01"));
    s.saveSetting(s.pairSection, QStringLiteral("TkEnabled"), QStringLiteral("0"));
    s.timeKeepingOn = false;

    EXPECT_EQ(UserOptions::resetTimeKeeping(s, f.dialogs), UserOptions::ResetResult::Done);
    dbf::Table tk(s.tkTablePath, dbf::OpenMode::ReadOnly, s.databaseKey);
    EXPECT_EQ(tk.recordCount(), 0);
    EXPECT_EQ(tk.fieldCount(), 6);
    // The start date comes back as "" rather than the "?" default passed in, so an empty value is
    // stored rather than the key being absent.
    EXPECT_EQ(s.setting(s.pairSection, QStringLiteral("TKStartDate"), QStringLiteral("?")), "");
    EXPECT_EQ(s.setting(s.pairSection, QStringLiteral("TkEnabled")), "1");
    EXPECT_TRUE(s.timeKeepingOn);
}

// A folder stands where the table should be, so deletion fails. The result shows the delete is
// tried before any setting is written: TkEnabled stays "0".
TEST(UserOptions, ResetThatCannotDeleteTheTableChangesNothing)
{
    OptionsFixture f;
    Session &s = f.session;
    s.tkTablePath = s.userDataFolder + QStringLiteral("/tk.dbf");
    TestFiles::write(s.tkTablePath + QStringLiteral("/inside"), "a folder, not a table");
    s.saveSetting(s.pairSection, QStringLiteral("TkEnabled"), QStringLiteral("0"));
    EXPECT_EQ(UserOptions::resetTimeKeeping(s, f.dialogs), UserOptions::ResetResult::CannotDelete);
    EXPECT_TRUE(QFileInfo(s.tkTablePath).isDir());
    EXPECT_EQ(s.setting(s.pairSection, QStringLiteral("TkEnabled")), "0");
}
