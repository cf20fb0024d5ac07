/*
 * Exercises the iniFiles read and write helpers and the clsINI wrapper against real files in a
 * temporary folder. readKey and readSection match section and key names regardless of case, and
 * return empty text for any missing file, section or key; readSection joins entries with NUL
 * characters and is bounded at 253 characters. writeKey and writeSection rewrite the file with LF
 * line ends, keep unrelated lines, and fail without creating folders. clsINI adds a file-name
 * property, a 128-character cap on ReadIni, and refusal of empty keys and multi-line values. The
 * last tests show that permission failures come back as false, dropping root privileges in a
 * forked child when the suite runs as root.
 */
#include "controls/IniFile.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A NUL character, used both as the separator readSection puts between entries and as the point
// where writeKey and ReadIni cut a value off.
const QChar nul(0);

} // namespace

// Each way of missing a value reads as empty text rather than failing, and section and key names
// match regardless of case, as "general" and "PRIMARY" show on the last line.
TEST(IniFilesRead, AbsentFileSectionOrKeyReadsEmpty)
{
    TempDir dir;
    TestFiles::write(dir.file("unin.ini"), "[General]\nPrimary=English\n");
    EXPECT_EQ(iniFiles::readKey(dir.file("none.ini"), "General", "Primary"), "");
    EXPECT_EQ(iniFiles::readKey(dir.file("unin.ini"), "Other", "Primary"), "");
    EXPECT_EQ(iniFiles::readKey(dir.file("unin.ini"), "General", "Version"), "");
    EXPECT_EQ(iniFiles::readKey("", "General", "Primary"), "");
    EXPECT_EQ(iniFiles::readSection(dir.file("none.ini"), "General"), "");
    EXPECT_EQ(iniFiles::readSection(dir.file("unin.ini"), "Other"), "");
    EXPECT_EQ(iniFiles::readKey(dir.file("unin.ini"), "general", "PRIMARY"), "English");
}

// Spaces around the equals sign are dropped ("english.zip = 12" reads as "english.zip=12"), CRLF
// line ends are accepted, and the comment line starting with a semicolon is skipped; NUL separates
// entries but none follows the last.
TEST(IniFilesRead, SectionIsNulSeparatedWithoutFinalNul)
{
    TempDir dir;
    TestFiles::write(dir.file("sizes.txt"),
                     "[Main]\r\nVersion=2\r\n[sizes]\r\n; megabytes\r\n"
                     "english.zip = 12\r\nspanish.zip=14\r\n");
    EXPECT_EQ(iniFiles::readSection(dir.file("sizes.txt"), "SIZES"),
              QString("english.zip=12") + nul + "spanish.zip=14");
}

// readSection behaves as if copying into a fixed buffer: the joined text, separators included, is
// cut at 253 characters, and a cut that leaves a separator last drops it. For example, a250 (250)
// plus NUL (251) plus "b=c" would make 254, so the final "c" goes.
TEST(IniFilesRead, SectionIsCutAsTheBufferCutsIt)
{
    TempDir dir;
    struct Case
    {
        const char *what;
        // When second is empty, only one line is written under the section.
        QString first, second; // two entries, or one when second is empty
        QString expected;
    };
    // 2 + 248 = 250 characters; a252 and a253 are built the same way to 252 and 253.
    const QString a250 = "k=" + QString(248, 'a'); // 250 characters
    const QString a252 = "k=" + QString(250, 'a');
    const QString a253 = "k=" + QString(251, 'a');
    // a252 plus NUL already fills 253, so the cut lands just after the separator, which is then
    // dropped and leaves a252 alone.
    const Case cases[] = {
        { "253 characters fit", a250, "b=", a250 + nul + "b=" },
        { "254 characters are cut to 253", a250, "b=c", a250 + nul + "b=" },
        { "a single long entry", "k=" + QString(400, 'a'), "", "k=" + QString(251, 'a') },
        { "a cut after a separator drops it", a252, "b=c", a252 },
        { "one entry of exactly 253", a253, "", a253 },
    };
    for (const Case &c : cases) {
        QByteArray text = "[S]\n" + c.first.toUtf8() + "\n";
        if (!c.second.isEmpty())
            text += c.second.toUtf8() + "\n";
        TestFiles::write(dir.file("s.ini"), text);
        const QString read = iniFiles::readSection(dir.file("s.ini"), "S");
        EXPECT_EQ(read, c.expected) << c.what;
        // Whatever the input, the result never exceeds 253 characters.
        EXPECT_LE(read.size(), 253) << c.what;
    }
}

// readKey keeps at most 255 characters of a value, trims surrounding spaces, and strips one pair
// of matching quotes of either kind; an unbalanced or mixed pair stays as written.
TEST(IniFilesRead, KeyValueLimitAndQuotes)
{
    TempDir dir;
    struct Case
    {
        QString stored, expected;
    };
    const Case cases[] = {
        { QString(254, 'v'), QString(254, 'v') },
        { QString(255, 'v'), QString(255, 'v') },
        { QString(300, 'v'), QString(255, 'v') },
        { "\"quoted text\"", "quoted text" },
        { "'single'", "single" },
        { "\"unbalanced", "\"unbalanced" },
        { "\"mixed'", "\"mixed'" },
        { "  spaced  ", "spaced" },
    };
    for (const Case &c : cases) {
        // Each case overwrites the same file, so only one Description line exists at a time.
        TestFiles::write(dir.file("k.ini"), "[update]\nDescription=" + c.stored.toUtf8() + "\n");
        EXPECT_EQ(iniFiles::readKey(dir.file("k.ini"), "update", "Description"), c.expected)
            << c.stored.toStdString();
    }
}

// writeKey creates the file and section on first use, replaces a key found without regard to case,
// and appends new keys at the end of their section.
TEST(IniFilesWrite, WriteKeyKeepsTheRestOfTheFile)
{
    TempDir dir;
    const QString file = dir.file("unin.ini");
    ASSERT_TRUE(iniFiles::writeKey(file, "General", "Primary", "English"));
    ASSERT_TRUE(iniFiles::writeKey(file, "General", "Version", "1.0"));
    ASSERT_TRUE(iniFiles::writeKey(file, "GENERAL", "version", "1.1"));
    EXPECT_EQ(TestFiles::read(file), QByteArray("[General]\nPrimary=English\nVersion=1.1\n"));

    // Rewriting turns CRLF into LF and keeps the comment line in front of the section.
    TestFiles::write(file, "; kept\r\n[General]\r\nPrimary=English\r\n");
    ASSERT_TRUE(iniFiles::writeKey(file, "General", "Path", "/opt/g"));
    EXPECT_EQ(TestFiles::read(file),
              QByteArray("; kept\n[General]\nPrimary=English\nPath=/opt/g\n"));
}

// A value is stored only up to its first NUL, so "junk" never reaches the file. A value with a
// line break is refused and the file stays byte for byte as it was, so a value cannot add sections
// or keys of its own.
TEST(IniFilesWrite, ValueEndsAtNulAndLineBreaksAreRefused)
{
    TempDir dir;
    const QString file = dir.file("u.ini");
    ASSERT_TRUE(iniFiles::writeKey(file, "update", "Version", QString("2.0") + nul + "junk"));
    EXPECT_EQ(iniFiles::readKey(file, "update", "Version"), "2.0");

    EXPECT_FALSE(iniFiles::writeKey(file, "update", "Version", "3.0\n[evil]\nx=1"));
    EXPECT_EQ(TestFiles::read(file), QByteArray("[update]\nVersion=2.0\n"));
}

// writeSection takes NUL-separated key=value entries, possibly ending in a double NUL. It replaces
// every entry of an existing section, leaves other sections alone, and adds a missing section.
TEST(IniFilesWrite, WriteSectionReplacesItsEntries)
{
    TempDir dir;
    const QString file = dir.file("sizes.txt");
    TestFiles::write(file, "[Main]\nVersion=1\n[sizes]\nold.zip=3\n");
    const QString entries = QString("english.zip=12") + nul + "spanish.zip=14" + nul + nul;
    ASSERT_TRUE(iniFiles::writeSection(file, "sizes", entries));
    EXPECT_EQ(iniFiles::readSection(file, "sizes"),
              QString("english.zip=12") + nul + "spanish.zip=14");
    EXPECT_EQ(iniFiles::readKey(file, "sizes", "old.zip"), "");
    EXPECT_EQ(iniFiles::readKey(file, "Main", "Version"), "1");

    // The entry with an empty key ("=nokey") is skipped, so only "a=1" is stored.
    ASSERT_TRUE(iniFiles::writeSection(file, "Other", QString("=nokey") + nul + "a=1"));
    EXPECT_EQ(iniFiles::readSection(file, "other"), "a=1");
}

// Writes fail when the folder does not exist and never create it; an empty file name fails as
// well.
TEST(IniFilesWrite, NoFolderNoFile)
{
    TempDir dir;
    EXPECT_FALSE(iniFiles::writeKey(dir.file("missing/unin.ini"), "General", "Primary", "x"));
    EXPECT_FALSE(iniFiles::writeSection(dir.file("missing/unin.ini"), "General", "a=1"));
    EXPECT_FALSE(QDir(dir.file("missing")).exists());
    EXPECT_FALSE(iniFiles::writeKey("", "General", "Primary", "x"));
}

// ReadIni cuts the value at the first NUL, keeps at most 128 characters, and trims afterwards. In
// the last case, 127 x's and a space make up the 128 kept characters, and the trailing space is
// then trimmed away. Quotes are removed before trimming, so the spaces inside them go too.
TEST(ClsIni, ReadIniCutsTrimsAndLimits)
{
    TempDir dir;
    const QString file = dir.file("update.ini");
    struct Case
    {
        const char *what;
        QByteArray stored;
        QString expected;
    };
    const Case cases[] = {
        { "plain", "1.5", "1.5" },
        { "quoted spaces are trimmed", "\"  2.0  \"", "2.0" },
        { "cut at the first NUL", QByteArray("abc\0def", 7), "abc" },
        { "at most 128 characters", QByteArray(200, 'x'), QString(128, 'x') },
        { "a cut that ends in spaces is trimmed", QByteArray(127, 'x') + " " + QByteArray(20, 'y'),
          QString(127, 'x') },
    };
    // One object serves all cases while the file is rewritten each time, so ReadIni must read the
    // file afresh on every call.
    const clsINI ini(file);
    for (const Case &c : cases) {
        TestFiles::write(file, "[update]\nVersion=" + c.stored + "\n");
        EXPECT_EQ(ini.ReadIni("update", "Version"), c.expected) << c.what;
    }
    EXPECT_EQ(ini.ReadIni("update", "Missing"), "");
    EXPECT_EQ(ini.ReadIni("update", "Version", dir.file("absent.ini")), "");
    // A default-constructed clsINI has no file name and reads empty.
    EXPECT_EQ(clsINI().ReadIni("update", "Version"), "");
}

// A file name passed as the last argument overrides the property for that call only; with neither,
// WriteIni fails.
TEST(ClsIni, FileNameOrProperty)
{
    TempDir dir;
    clsINI ini;
    EXPECT_EQ(ini.INIFile(), "");
    EXPECT_FALSE(ini.WriteIni("update", "Version", "1"));

    ini.setINIFile(dir.file("property.ini"));
    EXPECT_EQ(ini.INIFile(), dir.file("property.ini"));
    ASSERT_TRUE(ini.WriteIni("update", "Version", "1"));
    ASSERT_TRUE(ini.WriteIni("update", "Version", "2", dir.file("named.ini")));
    // The write to named.ini left property.ini untouched.
    EXPECT_EQ(ini.ReadIni("update", "Version"), "1");
    EXPECT_EQ(ini.ReadIni("update", "Version", dir.file("named.ini")), "2");
    EXPECT_EQ(TestFiles::read(dir.file("named.ini")), QByteArray("[update]\nVersion=2\n"));
}

// A missing folder, a path through a regular file, an empty key and a multi-line value all make
// WriteIni return false, and none of them leaves update.ini behind.
TEST(ClsIni, WriteIniFailsWhereNothingCanBeWritten)
{
    TempDir dir;
    TestFiles::write(dir.file("plain"), "a file, not a folder");
    const clsINI ini;
    EXPECT_FALSE(ini.WriteIni("update", "Version", "1", dir.file("missing/update.ini")));
    EXPECT_FALSE(ini.WriteIni("update", "Version", "1", dir.file("plain/update.ini")));
    EXPECT_FALSE(ini.WriteIni("update", "", "1", dir.file("update.ini")));
    EXPECT_FALSE(ini.WriteIni("update", "Version", "two\nlines", dir.file("update.ini")));
    EXPECT_FALSE(QFile::exists(dir.file("update.ini")));
}

// Runs check() as an unprivileged user when the test runs as root, where folder permissions would
// not stop a write, and directly otherwise.
template<typename Check> void runUnprivileged(Check check)
{
    if (::geteuid() != 0) {
        check();
        return;
    }
    // The child drops to uid and gid 65534, named nobody here, and reports only through its exit
    // code: 0 if every check passed, 1 if one failed, 2 if privileges could not be dropped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group must change first, because once setuid gives up root the process may no longer
        // call setgid.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // The child's gtest results stay in its own process, so the parent learns of a failure only
    // from the exit status.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a check failed, 2: could not drop privileges";
}

// The temporary folder needs mode 0755 so the unprivileged user can reach inside it, and
// "writable" needs 0777 so that user can create a file there.
TEST(ClsIni, WriteIniFailsInAReadOnlyFolder)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("readonly"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("writable"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("readonly")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("writable")).constData(), 0777), 0);

    runUnprivileged([&] {
        const clsINI ini;
        EXPECT_FALSE(ini.WriteIni("update", "Version", "1", dir.file("readonly/update.ini")));
        EXPECT_TRUE(ini.WriteIni("update", "Version", "1", dir.file("writable/update.ini")));
    });
    // These checks run in the parent, which sees the files the child did or did not create.
    EXPECT_FALSE(QFile::exists(dir.file("readonly/update.ini")));
    EXPECT_EQ(clsINI().ReadIni("update", "Version", dir.file("writable/update.ini")), "1");
    ::chmod(QFile::encodeName(dir.file("readonly")).constData(), 0755);
}
