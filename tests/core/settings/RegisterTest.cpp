/*
 * Tests Register, which stores registry-style paths in two INI files. A path that starts with HKLM
 * or HKEY_LOCAL_MACHINE goes to the machine file, and one that starts with HKCU or
 * HKEY_CURRENT_USER goes to the user file. The parts between the root and the last part become the
 * section, and the last part becomes the key. Each test writes through one Register, then reads
 * through it or through a fresh one on the same files, and often compares the exact file bytes as
 * well. A third constructor argument names a shared machine file that is read beneath the
 * register's own machine file.
 */
#include "core/settings/Register.h"

#include "controls/IniDocument.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Prefix for the machine-root paths below; the value name is added after a backslash.
const QString machineKey = QStringLiteral("HKLM\\Software\\GlossarionML Full");

} // namespace

TEST(Register, RootsChooseTheFile)
{
    TempDir dir;
    Register reg(dir.file("machine.ini"), dir.file("user/registry.ini"));
    ASSERT_TRUE(
        reg.writeText("HKLM\\Software\\GlossarionML Full\\English\\LastLanguage", "Spanish"));
    ASSERT_TRUE(reg.writeText("HKCU\\Software\\Fonts\\Chosen", "user value"));

    struct Case
    {
        const char *path;
        const char *expected;
    };
    // Root names may be short or long, any part may differ in case, and forward slashes work as
    // separators. A value written under one root is never found under the other root.
    const Case cases[] = {
        { "HKLM\\Software\\GlossarionML Full\\English\\LastLanguage", "Spanish" },
        { "HKEY_LOCAL_MACHINE\\Software\\GlossarionML Full\\English\\LastLanguage", "Spanish" },
        { "hkey_local_machine\\SOFTWARE\\glossarionml full\\english\\lastlanguage", "Spanish" },
        { "HKLM/Software/GlossarionML Full/English/LastLanguage", "Spanish" },
        { "HKCU\\Software\\GlossarionML Full\\English\\LastLanguage", "" },
        { "HKCU\\Software\\Fonts\\Chosen", "user value" },
        { "HKEY_CURRENT_USER\\software\\fonts\\CHOSEN", "user value" },
        { "HKLM\\Software\\Fonts\\Chosen", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(reg.read(c.path), c.expected) << c.path;

    // The root is not written to the file: the section is the path between the root and the last
    // part, and the value is written under its original spelling.
    EXPECT_EQ(TestFiles::read(dir.file("machine.ini")),
              QByteArray("[Software\\GlossarionML Full\\English]\nLastLanguage=Spanish\n"));
    EXPECT_EQ(TestFiles::read(dir.file("user/registry.ini")),
              QByteArray("[Software\\Fonts]\nChosen=user value\n"));
}

TEST(Register, ValuesPersistAndOverwrite)
{
    TempDir dir;
    {
        // This register is destroyed at the end of the scope, so the reads below come from a fresh
        // Register and prove the values are on disk.
        Register reg(dir.file("machine.ini"), dir.file("user.ini"));
        ASSERT_TRUE(reg.writeText(machineKey + "\\English\\path", "/opt/glossarion"));
        ASSERT_TRUE(reg.writeText(machineKey + "\\ChineseFont", "Arialuni"));
        // Key names ignore case, so this overwrites ChineseFont rather than adding a second key.
        ASSERT_TRUE(reg.writeText(machineKey + "\\CHINESEFONT", "Simsun"));
        ASSERT_TRUE(reg.writeText(machineKey + "\\English\\Description", " two\nlines "));
    }
    const Register reg(dir.file("machine.ini"), dir.file("user.ini"));
    EXPECT_EQ(reg.read(machineKey + "\\English\\path"), "/opt/glossarion");
    EXPECT_EQ(reg.read(machineKey + "\\ChineseFont"), "Simsun");
    EXPECT_EQ(reg.read(machineKey + "\\English\\Description"), " two\nlines ");
    // Sections keep the order of their first write, so the deeper English section comes first.
    EXPECT_EQ(
        IniDocument::fromBytes(TestFiles::read(dir.file("machine.ini"))).sectionNames(),
        (QStringList { "Software\\GlossarionML Full\\English", "Software\\GlossarionML Full" }));
}

TEST(Register, NumbersReadBackAsDecimalText)
{
    TempDir dir;
    Register reg(dir.file("machine.ini"), dir.file("user.ini"));
    const QString installs = machineKey + "\\Installs";
    EXPECT_EQ(reg.read(installs), "");
    // Both extremes of qint32 are included, and each value must read back as its decimal text.
    for (const qint32 value :
         { 0, 1, 7, -1, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min() }) {
        ASSERT_TRUE(reg.writeNumber(installs, value));
        EXPECT_EQ(reg.read(installs), QString::number(value));
    }
    // A read, increment and write cycle as the installer does it.
    ASSERT_TRUE(reg.writeNumber(installs, 41));
    // The value comes back as text and is turned into a number with toInt(), so 41 becomes 42.
    ASSERT_TRUE(reg.writeNumber(installs, reg.read(installs).toInt() + 1));
    EXPECT_EQ(Register(dir.file("machine.ini"), dir.file("user.ini")).read(installs), "42");
}

TEST(Register, RemoveDeletesTheValueOnly)
{
    TempDir dir;
    Register reg(dir.file("machine.ini"), dir.file("user.ini"));
    ASSERT_TRUE(reg.writeText(machineKey + "\\English\\Run", "1"));
    ASSERT_TRUE(reg.writeText(machineKey + "\\English\\Updates", "1"));
    // Removal ignores case as well, and only the named key disappears from the section.
    EXPECT_TRUE(reg.remove("hklm\\software\\glossarionml full\\english\\RUN"));
    EXPECT_EQ(reg.read(machineKey + "\\English\\Run"), "");
    EXPECT_EQ(reg.read(machineKey + "\\English\\Updates"), "1");
    EXPECT_EQ(TestFiles::read(dir.file("machine.ini")),
              QByteArray("[Software\\GlossarionML Full\\English]\nUpdates=1\n"));

    // Removing what is not there changes nothing and creates nothing.
    EXPECT_TRUE(reg.remove(machineKey + "\\English\\Run"));
    // Removing under the user root when no user file exists returns true, and the file is still
    // not created.
    EXPECT_TRUE(reg.remove("HKCU\\Software\\X\\Y"));
    EXPECT_FALSE(QFile::exists(dir.file("user.ini")));
}

TEST(Register, UnknownRootsAndShortPathsDoNothing)
{
    TempDir dir;
    Register reg(dir.file("machine.ini"), dir.file("user.ini"));
    // The paths cover roots that are not handled, a missing root, a root alone, an empty path, and
    // an empty part between separators. For each one, every call fails or reads empty, and no file
    // is created.
    for (const char *path :
         { "HKCR\\Software\\X\\Value", "HKEY_USERS\\Software\\X\\Value",
           "Software\\GlossarionML Full\\Value", "HKLM\\Value", "HKLM", "", "HKLM\\\\Value" }) {
        EXPECT_FALSE(reg.writeText(path, "x")) << path;
        EXPECT_FALSE(reg.writeNumber(path, 1)) << path;
        EXPECT_FALSE(reg.remove(path)) << path;
        EXPECT_EQ(reg.read(path), "") << path;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Register, WritesWithoutRightsAreSilent)
{
    TempDir dir;
    {
        // A plain file where the register's folder should be, so neither INI file can be created.
        QFile plain(dir.file("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    Register reg(dir.file("plain/machine.ini"), dir.file("plain/user.ini"));
    EXPECT_FALSE(reg.writeText(machineKey + "\\English\\LastLanguage", "Spanish"));
    EXPECT_FALSE(reg.writeNumber(machineKey + "\\Installs", 1));
    EXPECT_EQ(reg.read(machineKey + "\\English\\LastLanguage"), "");
    // Removing a value that cannot be there still counts as success.
    EXPECT_TRUE(reg.remove(machineKey + "\\Installs"));

    // With empty file names, writes fail and reads give an empty string.
    Register unnamed("", "");
    EXPECT_FALSE(unnamed.writeText(machineKey + "\\Installs", "1"));
    EXPECT_EQ(unnamed.read(machineKey + "\\Installs"), "");
}

// A read-only installation's machine.ini under the learner's own: read through, never written.
TEST(Register, ASharedMachineFileIsReadBeneathAndNeverWritten)
{
    TempDir dir;
    {
        // A null user file, so this register can only write to the machine root.
        Register shared(dir.file("system/machine.ini"), QString());
        ASSERT_TRUE(shared.writeText(machineKey + "\\UpdateKey", "system key"));
        ASSERT_TRUE(shared.writeText(machineKey + "\\English\\Spanish", "1"));
    }
    const QByteArray system = TestFiles::read(dir.file("system/machine.ini"));
    // The own machine file does not exist yet, so the first read below can only come from the
    // shared file.
    Register reg(dir.file("own/machine.ini"), dir.file("user.ini"), dir.file("system/machine.ini"));
    EXPECT_EQ(reg.sharedMachineFile(), dir.file("system/machine.ini"));

    EXPECT_EQ(reg.read(machineKey + "\\UpdateKey"), QStringLiteral("system key"));
    // The write goes to the own file and shadows the shared value.
    ASSERT_TRUE(reg.writeText(machineKey + "\\UpdateKey", "own key"));
    EXPECT_EQ(reg.read(machineKey + "\\UpdateKey"), QStringLiteral("own key"));
    // Removing a shared value hides it for this learner.
    EXPECT_TRUE(reg.remove(machineKey + "\\English\\Spanish"));
    // The shared value is hidden for this learner even though the shared file still holds it.
    EXPECT_EQ(reg.read(machineKey + "\\English\\Spanish"), QString());
    // The user root never reads the shared file.
    EXPECT_EQ(reg.read("HKCU\\Software\\GlossarionML Full\\UpdateKey"), QString());

    // The shared file is byte for byte what it was before the own register was used.
    EXPECT_EQ(TestFiles::read(dir.file("system/machine.ini")), system);
    // A register without the shared file sees the own value, which shows it was written to the own
    // machine file.
    EXPECT_EQ(Register(dir.file("own/machine.ini"), QString()).read(machineKey + "\\UpdateKey"),
              QStringLiteral("own key"));
}
