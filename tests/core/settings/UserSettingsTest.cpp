/*
 * Tests UserSettings, which keeps one INI file per application name in a given folder and reads or
 * saves a value by section and key. Lookups of sections and keys ignore case and the form of the
 * separators. A save reaches the disk before it returns, and is skipped when the stored value
 * would not change. Several stores on one folder see each other's changes, even an edit that keeps
 * the file's size and modification time. The last test forks writers and kills them part way
 * through, to show that an interrupted save never leaves a broken file.
 */
#include "core/settings/UserSettings.h"

#include "controls/IniDocument.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Application name used by most tests; its file is this name with ".ini" added.
const QString app = QStringLiteral("GlossarionML-English");

} // namespace

TEST(UserSettings, AbsentKeysGiveTheDefault)
{
    TempDir dir;
    UserSettings settings(dir.path());
    // A missing key gives the default passed in, or an empty string when no default is given.
    EXPECT_EQ(settings.read(app, "Learner\\General\\Sounds", "Enabled", "0"), "0");
    EXPECT_EQ(settings.read(app, "Learner\\General", "ShowTips", "1"), "1");
    EXPECT_EQ(settings.read(app, "Learner\\General", "LastTip"), "");
    // Reading creates nothing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Another user's settings do not leak into a new user's defaults.
    ASSERT_TRUE(settings.save(app, "Anna\\General\\Sounds", "Enabled", "1"));
    ASSERT_TRUE(settings.save(app, "Anna\\General", "ShowTips", "0"));
    // Keys saved under one user's sections are not found under another user's sections, which
    // still give their defaults.
    EXPECT_EQ(settings.read(app, "Ben\\General\\Sounds", "Enabled", "0"), "0");
    EXPECT_EQ(settings.read(app, "Ben\\General", "ShowTips", "1"), "1");
    EXPECT_EQ(settings.read(app, "Anna\\General", "Missing", "dflt"), "dflt");
}

TEST(UserSettings, SectionAndKeyNamesIgnoreCaseAndSeparatorForms)
{
    TempDir dir;
    UserSettings settings(dir.path());
    ASSERT_TRUE(settings.save(app, "Learner\\General\\Sounds", "Enabled", "1"));

    // Backslashes or slashes, doubled or trailing separators, a leading separator and spaces
    // around parts all reach the same section.
    for (const char *section :
         { "learner\\general\\sounds", "LEARNER\\GENERAL\\SOUNDS", "Learner/General/Sounds",
           "Learner\\\\General//Sounds\\", "\\Learner \\ General\\Sounds" })
        EXPECT_EQ(settings.read(app, section, "enabled", "0"), "1") << section;

    ASSERT_TRUE(settings.save(app, "learner/general/SOUNDS", "ENABLED", "0"));
    // A later save spelled in other letter cases updates the existing entry, and the file keeps
    // the spelling of the first save.
    EXPECT_EQ(TestFiles::read(settings.filePath(app)),
              QByteArray("[Learner\\General\\Sounds]\nEnabled=0\n"));
}

TEST(UserSettings, LanguagePairsAreSeparateWhileGeneralIsShared)
{
    TempDir dir;
    UserSettings settings(dir.path());
    const QString spanish = "Anna\\English-Spanish";
    const QString french = "Anna\\English-French";

    ASSERT_TRUE(settings.save(app, spanish, "TestType", "multiplechoice"));
    ASSERT_TRUE(settings.save(app, french, "TestType", "hearword"));
    ASSERT_TRUE(settings.save(app, spanish + "\\Categories", "LastCategory", "3"));
    ASSERT_TRUE(settings.save(app, french + "\\Practice", "Repeats", "4"));
    ASSERT_TRUE(settings.save(app, "Anna\\General", "ShowTips", "0"));

    EXPECT_EQ(settings.read(app, spanish, "TestType"), "multiplechoice");
    EXPECT_EQ(settings.read(app, french, "TestType"), "hearword");
    EXPECT_EQ(settings.read(app, spanish + "\\Categories", "LastCategory", "0"), "3");
    // Each pair section and its sub-sections are apart: a value saved under one pair is never seen
    // under the other.
    EXPECT_EQ(settings.read(app, french + "\\Categories", "LastCategory", "0"), "0");
    EXPECT_EQ(settings.read(app, spanish + "\\Practice", "Repeats", "1"), "1");
    EXPECT_EQ(settings.read(app, french + "\\Practice", "Repeats", "1"), "4");
    // A pair section and its sub-sections do not share keys.
    EXPECT_EQ(settings.read(app, spanish, "LastCategory", "none"), "none");

    const UserSettings reopened(dir.path());
    // section('\\', 0, 0) takes the user part, "Anna", so both pairs read the same General section
    // from a fresh store.
    for (const QString &pair : { spanish, french })
        EXPECT_EQ(reopened.read(app, pair.section('\\', 0, 0) + "\\General", "ShowTips", "1"), "0");
}

TEST(UserSettings, SavedValuesAreOnDiskAtOnce)
{
    TempDir dir;
    // The folder does not exist yet, and the save creates it.
    const QString folder = dir.file("config/glossarion");
    UserSettings settings(folder);
    ASSERT_TRUE(settings.save(app, "Anna\\General\\Install", "Tip1", "1"));

    EXPECT_EQ(settings.filePath(app), folder + "/GlossarionML-English.ini");
    EXPECT_EQ(TestFiles::read(folder + "/GlossarionML-English.ini"),
              QByteArray("[Anna\\General\\Install]\nTip1=1\n"));
    // A fresh store on the same folder reads the value, found through a lower-case section and
    // key.
    EXPECT_EQ(UserSettings(folder).read(app, "anna\\general\\install", "tip1"), "1");
}

// The program saves settings it has not changed at every start; those saves leave the file as it
// is (a rewrite would make every other store read it again).
TEST(UserSettings, SavingTheStoredValueAgainLeavesTheFileAlone)
{
    TempDir dir;
    UserSettings settings(dir.path());
    ASSERT_TRUE(settings.save(app, "Anna\\General", "Language", "Spanish"));
    ASSERT_TRUE(settings.save(app, "Anna\\General", "Empty", ""));
    const QByteArray path = QFile::encodeName(settings.filePath(app));
    // Sets both the access and modification times to a fixed time long past, so that any rewrite
    // would change the modification time.
    const timespec old[2] = { { 1'000'000'000, 0 }, { 1'000'000'000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), old, 0), 0);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.constData(), &before), 0);

    EXPECT_TRUE(settings.save(app, "anna\\general", "LANGUAGE", "Spanish"));
    // The second save comes from a fresh store, so the unchanged value is found by reading the
    // file and not only from the first store's state.
    EXPECT_TRUE(UserSettings(dir.path()).save(app, "Anna\\General", "Empty", ""));
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    // The same inode shows the file was not replaced, and the same modification time shows it was
    // not written.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    // A new value, and a key absent so far, are written.
    EXPECT_TRUE(settings.save(app, "Anna\\General", "Language", "French"));
    EXPECT_TRUE(settings.save(app, "Anna\\General", "Other", ""));
    // Keys are kept in the order they were first saved, and a new key with an empty value is still
    // written.
    EXPECT_EQ(TestFiles::read(settings.filePath(app)),
              QByteArray("[Anna\\General]\nLanguage=French\nEmpty=\nOther=\n"));
}

TEST(UserSettings, ValuesReadBackExactly)
{
    TempDir dir;
    UserSettings settings(dir.path());
    // Values with leading and trailing spaces, a newline, quotes, "=" and ";", brackets and
    // non-ASCII text must all read back unchanged.
    const QString values[] = { "",
                               "/home/anna/Glossarion output",
                               " my category ",
                               "two\nlines",
                               "\"quoted\"",
                               "a=b;c",
                               "[not a section]",
                               QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9") };
    // Each value gets its own key, Cat0 to Cat7, from the running counter.
    int i = 0;
    for (const QString &value : values)
        ASSERT_TRUE(settings.save(app, "Anna\\English-Spanish\\Categories",
                                  QString("Cat%1").arg(i++), value));
    const UserSettings reopened(dir.path());
    i = 0;
    for (const QString &value : values)
        EXPECT_EQ(reopened.read(app, "Anna\\English-Spanish\\Categories", QString("Cat%1").arg(i++),
                                "<default>"),
                  value);
    // The file holds only one section, so the bracketed value did not turn into a section of its
    // own.
    EXPECT_EQ(IniDocument::fromBytes(TestFiles::read(settings.filePath(app))).sectionNames(),
              QStringList { "Anna\\English-Spanish\\Categories" });
}

TEST(UserSettings, InvalidNamesAreRefused)
{
    TempDir dir;
    UserSettings settings(dir.path());
    struct Case
    {
        const char *what;
        QString application, section, key;
    };
    // Refused names include an empty application, section or key, a section made only of
    // separators, "=" in a key and "]" in a section.
    const Case cases[] = {
        { "empty application", "", "S", "K" },
        { "empty section", app, "", "K" },
        { "section of separators only", app, "\\//", "K" },
        { "empty key", app, "S", "" },
        { "key with =", app, "S", "a=b" },
        { "section with ]", app, "a]b", "K" },
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(settings.save(c.application, c.section, c.key, "v")) << c.what;
        EXPECT_EQ(settings.read(c.application, c.section, c.key, "dflt"), "dflt") << c.what;
    }
    // None of the refused saves created a file or a folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(UserSettings, ApplicationNames)
{
    TempDir dir;
    UserSettings settings(dir.path());
    ASSERT_TRUE(settings.save("GlossarionML-English", "S", "K", "1"));
    // Application names ignore case when they pick a file, so both spellings use one file.
    EXPECT_EQ(settings.read("glossarionml-ENGLISH", "S", "K"), "1");
    ASSERT_TRUE(settings.save("GLOSSARIONML-english", "S", "K2", "2"));
    EXPECT_EQ(UserSettings(dir.path()).read("GlossarionML-English", "S", "K2"), "2");

    ASSERT_TRUE(settings.save("Glossarion/ML:*?", "S", "K", "3"));
    // Each "/", ":", "*" and "?" in the application name becomes "_" in the file name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList { "Glossarion_ML___.ini", "GlossarionML-English.ini" }));
    EXPECT_EQ(settings.read("GlossarionML-French", "S", "K", "none"), "none");
}

TEST(UserSettings, TwoStoresOnOneFolderKeepEachOthersKeys)
{
    TempDir dir;
    UserSettings first(dir.path());
    UserSettings second(dir.path());
    // Each store writes a key and must read the keys the other store wrote, without either save
    // losing the other's keys.
    ASSERT_TRUE(first.save(app, "Anna\\General", "A", "1"));
    EXPECT_EQ(second.read(app, "Anna\\General", "A"), "1");
    ASSERT_TRUE(second.save(app, "Anna\\General", "B", "2"));
    ASSERT_TRUE(first.save(app, "Anna\\General", "C", "3"));
    EXPECT_EQ(first.read(app, "Anna\\General", "B"), "2");

    const UserSettings fresh(dir.path());
    EXPECT_EQ(fresh.read(app, "Anna\\General", "A"), "1");
    EXPECT_EQ(fresh.read(app, "Anna\\General", "B"), "2");
    EXPECT_EQ(fresh.read(app, "Anna\\General", "C"), "3");

    // Rapid changes of one value that keep the file's size.
    for (int i = 0; i < 50; ++i) {
        // Every value here is a single digit, so each save keeps the file's size and the readers
        // cannot rely on a size change.
        const QString digit = QString::number(i % 10);
        // The two stores take turns, and each value is read by the store that did not save it.
        ASSERT_TRUE((i % 2 ? first : second).save(app, "Anna\\General", "Digit", digit));
        EXPECT_EQ((i % 2 ? second : first).read(app, "Anna\\General", "Digit"), digit) << i;
    }
}

TEST(UserSettings, SeesAnEditThatKeepsSizeAndModificationTime)
{
    TempDir dir;
    UserSettings settings(dir.path());
    ASSERT_TRUE(settings.save(app, "S", "K", "1"));
    const QByteArray path = QFile::encodeName(settings.filePath(app));

    // Age the file so that its time stamps are trusted, then read it into the cache.
    const timespec old[2] = { { 1'000'000'000, 0 }, { 1'000'000'000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), old, 0), 0);
    // This read puts the file into the store's cache before the file is edited behind its back.
    EXPECT_EQ(settings.read(app, "S", "K"), "1");

    // Rewrite it in place with the same size and modification time.
    {
        QFile file(QString::fromLocal8Bit(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The new content has the same 8 bytes as "[S]\nK=1\n", so the size stays the same.
        ASSERT_EQ(file.write("[S]\nK=2\n"), 8);
    }
    // The old times are put back, so only the content differs from what the cache holds.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), old, 0), 0);
    EXPECT_EQ(settings.read(app, "S", "K"), "2");
}

TEST(UserSettings, RemoveDeletesOnlyThatKey)
{
    TempDir dir;
    UserSettings settings(dir.path());
    ASSERT_TRUE(settings.save(app, "P", "Initialised", "1"));
    ASSERT_TRUE(settings.save(app, "P", "TestType", "hearword"));
    // Removal ignores the case of section and key; the other key in the section is kept.
    ASSERT_TRUE(settings.remove(app, "p", "INITIALISED"));
    EXPECT_EQ(UserSettings(dir.path()).read(app, "P", "Initialised", "absent"), "absent");
    EXPECT_EQ(UserSettings(dir.path()).read(app, "P", "TestType"), "hearword");
    // Removing a key that was never saved still succeeds.
    EXPECT_TRUE(settings.remove(app, "P", "NeverThere"));

    TempDir empty;
    // Removing in a folder that does not exist succeeds and does not create the folder.
    EXPECT_TRUE(UserSettings(empty.file("none")).remove(app, "P", "K"));
    EXPECT_FALSE(QDir(empty.file("none")).exists());
}

TEST(UserSettings, SaveFailsWhereNoFolderCanBeMade)
{
    TempDir dir;
    {
        QFile plain(dir.file("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    // The settings folder would have to be made under a plain file, which is impossible.
    UserSettings settings(dir.file("plain/config"));
    EXPECT_FALSE(settings.save(app, "S", "K", "V"));
    EXPECT_EQ(settings.read(app, "S", "K", "dflt"), "dflt");
}

TEST(UserSettings, UnreadableFileIsNeverReplaced)
{
    TempDir dir;
    // A directory takes the settings file's name, so the file can be neither read nor written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("GlossarionML-English.ini"));
    UserSettings settings(dir.path());
    // The save fails, and the directory is left in place rather than being replaced by a file.
    EXPECT_FALSE(settings.save(app, "S", "K", "V"));
    EXPECT_TRUE(QFileInfo(dir.file("GlossarionML-English.ini")).isDir());
    EXPECT_EQ(settings.read(app, "S", "K", "dflt"), "dflt");
}

// A writer killed at any moment leaves a complete file holding every value it finished saving.
TEST(UserSettingsCrash, KilledWriterNeverLeavesABrokenFile)
{
    TempDir dir;
    const QString section = "Anna\\English-Spanish\\Practice";
    const QString file = dir.file("GlossarionML-English.ini");
    // The kill delays are random, 2 to 40 ms, so over the rounds the kill lands at different
    // points of a save.
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> delayMs(2, 40);
    // Index i is lastSaved[r] for round r, and -1 means no save was reported in that round.
    QList<int> lastSaved; // per round: the last index the writer reported saved
    int savedInAll = 0;

    // All 15 rounds write to the same file, and every round checks the keys of all earlier rounds
    // as well.
    for (int round = 0; round < 15; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The child writes saves without end and reports each finished index through the pipe; the
        // parent ends it with SIGKILL.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Child only: exit codes 2 and 3 mark a failed save or a failed report, and either one
        // fails the check for a signal death below.
        if (child == 0) {
            ::close(pipeEnds[0]);
            // Each child builds its own store on the shared folder, so it reads what earlier
            // rounds left in the file.
            UserSettings settings(dir.path());
            for (int i = 0;; ++i) {
                if (!settings.save(app, section, QString("r%1_%2").arg(round).arg(i),
                                   QString::number(i)))
                    ::_exit(2);
                // An index is reported only after save() has returned true for it.
                if (::write(pipeEnds[1], &i, sizeof i) != sizeof i)
                    ::_exit(3);
            }
        }
        ::close(pipeEnds[1]);
        // Stays -1 when no report arrives before the kill.
        int last = -1;
        int index = 0;
        // Every other round the kill falls after the first finished save, so that a slow machine
        // still kills writers in the middle of later saves; the other rounds may kill before any.
        if (round % 2 == 1 && ::read(pipeEnds[0], &index, sizeof index) == sizeof index)
            last = index;
        // Only odd rounds wait for a first report above, so even rounds may be killed before any
        // save finishes.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure it is dead before the parent reads the file.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child never stops by itself, so a death by signal shows that the kill ended it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        // The parent closed its write end, so once the dead child's end is gone these reads drain
        // the remaining reports and then stop.
        while (::read(pipeEnds[0], &index, sizeof index) == sizeof index)
            last = index;
        ::close(pipeEnds[0]);
        lastSaved.append(last);
        // Adds last + 1 finished saves for the round, which is 0 when none was reported.
        savedInAll += last + 1;

        // The file is whole: every line ended, and each round's keys are an unbroken run from 0.
        const QByteArray bytes = TestFiles::read(file);
        // An empty read of the file is allowed only when no save had been reported in this round.
        if (bytes.isEmpty()) {
            ASSERT_EQ(last, -1) << "round " << round;
            continue;
        }
        // A file that ends without a newline would mean a write was cut off in the middle of a
        // line.
        ASSERT_TRUE(bytes.endsWith('\n')) << "round " << round;
        const IniDocument doc = IniDocument::fromBytes(bytes);
        // One counter for each round from 0 up to the current round.
        QList<int> count(round + 1, 0);
        // Keys have the form r<round>_<index>, and any other key fails the test.
        static const QRegularExpression keyForm("^r(\\d+)_(\\d+)$");
        for (const IniDocument::Entry &entry : doc.sectionEntries(section)) {
            const QRegularExpressionMatch match = keyForm.match(entry.first);
            ASSERT_TRUE(match.hasMatch()) << entry.first.toStdString();
            const int r = match.captured(1).toInt();
            ASSERT_LE(r, round);
            // Within each round the indices must come in order from 0 with no gap, and each value
            // must equal its index.
            EXPECT_EQ(match.captured(2).toInt(), count[r]) << "keys of round " << r << " broken";
            EXPECT_EQ(entry.second, match.captured(2));
            ++count[r];
        }
        // Each round, including the earlier ones checked again now, must have every reported key
        // and at most one key beyond.
        for (int r = 0; r <= round; ++r) {
            // The last save may have reached the disk before the writer could report it.
            EXPECT_GE(count[r], lastSaved[r] + 1) << "round " << r;
            // At most one save beyond the last report can be on disk, because the writer reports
            // after each finished save.
            EXPECT_LE(count[r], lastSaved[r] + 2) << "round " << r;
        }

        // A fresh store must read back every value that was reported saved in this round.
        const UserSettings reader(dir.path());
        for (int i = 0; i <= last; ++i)
            ASSERT_EQ(reader.read(app, section, QString("r%1_%2").arg(round).arg(i), "lost"),
                      QString::number(i));
    }
    // The test only counts if at least one save finished before a kill in some round.
    EXPECT_GT(savedInAll, 0) << "no save finished before a kill";
}
