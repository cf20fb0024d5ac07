/*
 * Tests the diagnostics module at two levels. The first is the pure formatters that turn captured
 * /proc/cpuinfo and /proc/meminfo text, disk flags, folder trees and setting names into report
 * rows. The second is generate, which writes a password-protected gsDiag.zip into a target folder.
 * The archive tests build a DiagFixture installation in a temporary directory, call generate, then
 * unpack the result with the external unzip tool and check each file by name. Tests that need
 * unzip are skipped when it cannot be found on the path.
 */
#include "maintenance/Diagnostics.h"

#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Captured from machines of the three kinds the parsers meet.
const QByteArray IntelCpuInfo = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                                "model\t\t: 85\nmodel name\t: Intel(R) Xeon(R)\nstepping\t: 7\n"
                                "cpu MHz\t\t: 2499.998\n\nprocessor\t: 1\ncpu family\t: 15\n";
// This AMD sample has family 23, model 49 and stepping 0, but no model name line.
const QByteArray AmdCpuInfo = "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\n"
                              "model\t\t: 49\nstepping\t: 0\ncpu MHz\t\t: 3593.250\n";
// This ARM sample has no family, model, stepping or MHz lines, so every figure parses to 0 and the
// type and level rows carry no name.
const QByteArray ArmCpuInfo = "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n";
// Here available memory is exactly half the total: 8157102 of 16314204 kB, so the report shows 50
// % used.
const QByteArray MemInfo = "MemTotal:       16314204 kB\nMemFree:          512000 kB\n"
                           "MemAvailable:    8157102 kB\nBuffers:          300000 kB\n";
// This sample has no MemAvailable line, so MemFree stands in for it: 250 of 1000 kB free gives 75
// % used and 250 Kbyte available.
const QByteArray OldMemInfo = "MemTotal:         1000 kB\nMemFree:           250 kB\n";

// A missing row gives a "<no row …>" text, so a failed comparison names the item that was absent
// instead of comparing against an empty string.
QString details(const QList<Diagnostics::Fact> &facts, const QString &item)
{
    for (const Diagnostics::Fact &fact : facts)
        if (fact.item == item)
            return fact.details;
    return QStringLiteral("<no row %1>").arg(item);
}

// An installation with its system tables, logs, audio folders and machine values.
struct DiagFixture
{
    // The two secrets are distinct, searchable strings, so the archive test can look for them in
    // every unpacked file. The inner scope ends the ada.dbf table object's life before any test
    // reads the file. The table holds one record with a user name and the archive password.
    DiagFixture()
    {
        Session &s = session;
        s.primaryLanguage = QStringLiteral("English");
        s.settingsApp = QStringLiteral("GlossarionML-English");
        s.programParent = dir.file(QStringLiteral("root"));
        s.programFolder = dir.file(QStringLiteral("root/program"));
        s.archivePassword = QStringLiteral("zip-secret-4711");
        s.databaseKey = dbf::DatabaseKey::fromText(QStringLiteral("table-secret-0815"));
        s.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
        s.machine = std::make_unique<Register>(dir.file(QStringLiteral("root/machine.ini")),
                                               dir.file(QStringLiteral("user.ini")));
        QDir().mkpath(s.programFolder + QStringLiteral("/ads"));
        {
            dbf::Table ada = dbf::Table::create(ada_path(), SystemRecord::layout(), s.databaseKey);
            ada.appendStart();
            ada.field(SystemRecord::UserName).assign(QStringLiteral("Learner"));
            ada.field(SystemRecord::ArchivePassword).assign(s.archivePassword);
            ada.append();
        }
        // notes.txt sits beside setup.log in the install folder, but only setup.log appears in the
        // archive, so only the .log file is collected.
        TestFiles::write(s.programFolder + QStringLiteral("/ads/adla.dbf"), "language list");
        TestFiles::write(s.programFolder + QStringLiteral("/install/setup.log"), "installed");
        TestFiles::write(s.programFolder + QStringLiteral("/install/notes.txt"), "not a log");
        // These two machine values come back in diag7.txt as the Install path and Autoupdate
        // lines.
        s.saveMachineValue(QStringLiteral("English\\path"), QStringLiteral("/opt/glossarion"));
        s.saveMachineValue(QStringLiteral("English\\Updates"), QStringLiteral("1"));
        // The facts given here become system.txt, one "item = details" line each, ended by CRLF.
        inputs.facts = { { QStringLiteral("Screensize"), QStringLiteral("1024 x 768") } };
        inputs.version = QStringLiteral("1.2.3");
    }
    QString ada_path() const { return session.programFolder + QStringLiteral("/ads/ada.dbf"); }
    QString target() const { return dir.file(QStringLiteral("Documents/Glossarion Diagnostics")); }

    // Unpacks the archive with unzip and the password; the files by name.
    QMap<QString, QByteArray> unpacked(const QString &password)
    {
        const QString out = dir.file(QStringLiteral("unpacked"));
        QDir(out).removeRecursively();
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    { QStringLiteral("-q"), QStringLiteral("-P"), password,
                      target() + QStringLiteral("/gsDiag.zip"), QStringLiteral("-d"), out });
        unzip.waitForFinished();
        QMap<QString, QByteArray> files;
        if (unzip.exitCode() != 0)
            return files;
        for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            files[QDir(out).relativeFilePath(path)] = TestFiles::read(path);
        }
        return files;
    }

    TempDir dir;
    Session session;
    Diagnostics::Inputs inputs;
};

} // namespace

// Each case maps parsed text to four rows. Revision is model × 256 + stepping: Intel 85 × 256 + 7
// = 21767, AMD 49 × 256 + 0 = 12544. Speed takes the maximum kHz when given (3500000 → 3500 MHz),
// otherwise it rounds the first processor's cpu MHz (2499.998 → 2500, 3593.250 → 3593). Only the
// first processor block counts: the Intel sample's second block, with family 15, changes nothing.
TEST(DiagnosticsFacts, ProcessorRowsFromCapturedAndLiveFiles)
{
    struct Case
    {
        QByteArray cpuinfo;
        std::optional<qint64> maxKHz;
        QStringList rows; // type, level, revision, speed
    };
    const QList<Case> cases {
        { IntelCpuInfo,
          3500000,
          { "586 Pentium", "6 Intel Pentium Pro, II, III or 4", "21767 Model  85 Stepping 7",
            "3500 MHz" } },
        { IntelCpuInfo,
          std::nullopt,
          { "586 Pentium", "6 Intel Pentium Pro, II, III or 4", "21767 Model  85 Stepping 7",
            "2500 MHz" } },
        { AmdCpuInfo,
          std::nullopt,
          { "586 Pentium", "23 Pentium", "12544 Model  49 Stepping 0", "3593 MHz" } },
        { ArmCpuInfo, std::nullopt, { "0 ", "0 ", "0 Model  0 Stepping 0", "0 MHz" } },
    };
    for (const Case &c : cases) {
        const QList<Diagnostics::Fact> facts
            = Diagnostics::processorFacts(Diagnostics::parseCpuInfo(c.cpuinfo), c.maxKHz);
        QStringList rows;
        for (const Diagnostics::Fact &fact : facts)
            rows << fact.details;
        EXPECT_EQ(rows, c.rows) << c.cpuinfo.left(60).toStdString();
        EXPECT_EQ(facts[0].item, "Processor Type");
        EXPECT_EQ(facts[3].item, "CPU Speed");
    }

    // The live file of this machine parses to the first processor's figures.
    QFile live(QStringLiteral("/proc/cpuinfo"));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    const QByteArray text = live.readAll();
    const Diagnostics::Processor p = Diagnostics::parseCpuInfo(text);
    if (text.contains("cpu family"))
        EXPECT_GE(p.family, 3);
}

// Used is the share of the total that is not available. Totals are grouped with commas every three
// digits: 1000 becomes "1,000". freeSpace(1572864) is 1.5 × 1048576 bytes, shown as "1.50 MB
// Free".
TEST(DiagnosticsFacts, MemoryRowsAndNumberFormats)
{
    const QList<Diagnostics::Fact> rows
        = Diagnostics::memoryFacts(Diagnostics::parseMemInfo(MemInfo));
    EXPECT_EQ(details(rows, "Total Ram"), "16,314,204 Kbyte");
    EXPECT_EQ(details(rows, "Ram Used"), "50 % used");
    EXPECT_EQ(details(rows, "Ram Available"), "8,157,102 Kbyte");
    const QList<Diagnostics::Fact> old
        = Diagnostics::memoryFacts(Diagnostics::parseMemInfo(OldMemInfo));
    EXPECT_EQ(details(old, "Ram Used"), "75 % used");
    EXPECT_EQ(details(old, "Ram Available"), "250 Kbyte");

    QFile live(QStringLiteral("/proc/meminfo"));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    const Diagnostics::Memory memory = Diagnostics::parseMemInfo(live.readAll());
    // The live /proc/meminfo is only checked for a positive total and for available memory that
    // does not exceed it.
    EXPECT_GT(memory.totalKiB, 0);
    EXPECT_LE(memory.availableKiB, memory.totalKiB);

    const QList<std::pair<qint64, QString>> numbers { { 0, "0" },
                                                      { 999, "999" },
                                                      { 1000, "1,000" },
                                                      { 1234567, "1,234,567" },
                                                      { 123456789012LL, "123,456,789,012" } };
    for (const auto &[number, text] : numbers)
        EXPECT_EQ(Diagnostics::grouped(number), text);
    EXPECT_EQ(Diagnostics::freeSpace(1572864), "1.50 MB Free");
}

// In these cases only a device under /dev with both flags false counts as fixed. Either flag set,
// or a source outside /dev such as an NFS export, tmpfs or overlay, gets no space row.
TEST(DiagnosticsFacts, OnlyFixedDisksGetASpaceRow)
{
    EXPECT_TRUE(Diagnostics::fixedDisk(QStringLiteral("/dev/sda1"), false, false));
    EXPECT_TRUE(Diagnostics::fixedDisk(QStringLiteral("/dev/nvme0n1p2"), false, false));
    EXPECT_FALSE(Diagnostics::fixedDisk(QStringLiteral("/dev/sdb1"), false, true)); // removable
    EXPECT_FALSE(Diagnostics::fixedDisk(QStringLiteral("/dev/sr0"), true, true)); // optical
    EXPECT_FALSE(Diagnostics::fixedDisk(QStringLiteral("/dev/loop3"), true, false)); // a snap
    EXPECT_FALSE(Diagnostics::fixedDisk(QStringLiteral("server:/export"), false, false)); // nfs
    EXPECT_FALSE(Diagnostics::fixedDisk(QStringLiteral("tmpfs"), false, false));
    EXPECT_FALSE(Diagnostics::fixedDisk(QStringLiteral("overlay"), false, false));
}

// Each folder under audio gets a section, in name order. A section lists the folder's subfolders
// with their file counts and ends with the folder's total: for Spanish, 0 + 2 + 1 = 3. Files lying
// directly in misc and sounds are not part of their section totals (both 0). They appear in the
// closing lines as Misc = 2 and Sounds = 1, next to images = 1. Lines end with CRLF and paths use
// native separators.
TEST(DiagnosticsFacts, AudioFolderSurvey)
{
    TempDir dir;
    const QString root = dir.path();
    for (const char *file :
         { "audio/Spanish/food/1.mp3", "audio/Spanish/food/2.mp3", "audio/Spanish/verbs/1.mp3",
           "audio/sounds/Till.wav", "audio/misc/a.mp3", "audio/misc/b.mp3", "images/x.jpg" })
        TestFiles::write(root + '/' + QString::fromLatin1(file), "x");
    QDir().mkpath(root + QStringLiteral("/audio/Spanish/empty"));
    const QString audio = QDir::toNativeSeparators(root + QStringLiteral("/audio/"));
    EXPECT_EQ(Diagnostics::audioSurvey(root),
              "\r\n ****** Spanish *****\r\n\r\nempty=0\r\nfood=2\r\nverbs=1\r\n" + audio
                  + "Spanish = 3\r\n"
                    "\r\n ****** misc *****\r\n\r\n"
                  + audio + "misc = 0\r\n" + "\r\n ****** sounds *****\r\n\r\n" + audio
                  + "sounds = 0\r\n"
                    "\r\nMisc = 2\r\nSounds = 1\r\nimages = 1\r\n");
}

// Sound inputs and server lines are supplied directly, so audio.txt can be compared exactly. No
// working files may remain beside gsDiag.zip after generate.
TEST(DiagnosticsArchive, HoldsTheFilesWithoutAnySecret)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    DiagFixture f;
    f.inputs.soundOutput = true;
    f.inputs.audioInputs = { QStringLiteral("Built-in microphone") };
    f.inputs.soundServer = { QStringLiteral("Sound server = pulseaudio") };
    const Diagnostics::Outcome made = Diagnostics::generate(f.session, f.inputs, f.target());
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.archivePath, f.target() + "/gsDiag.zip");
    // Only the archive is left in the folder.
    EXPECT_EQ(QDir(f.target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList { "gsDiag.zip" });

    // An unzip with the wrong password fails and gives no files, which shows that the archive is
    // encrypted.
    EXPECT_TRUE(f.unpacked(QStringLiteral("wrong")).isEmpty());
    const QMap<QString, QByteArray> files = f.unpacked(f.session.archivePassword);
    // The archive holds exactly these nine names: the ada.dbf copy becomes diag1.dat and the
    // language list becomes diag3.dat.
    EXPECT_EQ(files.keys(),
              QStringList({ "DiagLog.dat", "audio.txt", "diag1.dat", "diag3.dat", "diag7.txt",
                            "files.txt", "setup.log", "system.txt", "version.txt" }));
    EXPECT_EQ(files["system.txt"], "Screensize = 1024 x 768\r\n");
    EXPECT_EQ(files["DiagLog.dat"], "diag4.dat not found\r\n");
    EXPECT_EQ(files["diag3.dat"], "language list");
    EXPECT_EQ(files["setup.log"], "installed");
    EXPECT_EQ(files["version.txt"], "Version 1.2.3\r\n");
    EXPECT_EQ(files["audio.txt"], "Built-in microphone\r\nSound server = pulseaudio\r\n");
    EXPECT_EQ(files["diag7.txt"],
              "Install path = /opt/glossarion\r\nRun = \r\nAutoupdate = 1\r\n"
              "Last update = \r\n");

    // No secret anywhere: the copy of ada.dbf keeps the record but not the archive password.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        EXPECT_FALSE(it.value().contains("zip-secret-4711")) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains("table-secret-0815")) << it.key().toStdString();
    }
    const QString copy = f.dir.file(QStringLiteral("unpacked/diag1.dat"));
    // The copy still opens with the session's database key and keeps the user name, but its
    // archive-password field is blank.
    dbf::Table ada(copy, dbf::OpenMode::ReadOnly, f.session.databaseKey);
    ASSERT_TRUE(ada.first());
    EXPECT_EQ(ada.field(SystemRecord::ArchivePassword).text().trimmed(), QString());
    EXPECT_EQ(ada.field(SystemRecord::UserName).text().trimmed(), "Learner");
    // The installation's own table is untouched.
    dbf::Table original(f.ada_path(), dbf::OpenMode::ReadOnly, f.session.databaseKey);
    original.first();
    EXPECT_EQ(original.field(SystemRecord::ArchivePassword).text().trimmed(), "zip-secret-4711");
}

// With no sound output, audio.txt says only that no sound card was found, and the audio inputs
// given are left out. User text that is only whitespace writes no diag8.dat.
TEST(DiagnosticsArchive, SoundCardAndUserText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    DiagFixture f;
    f.inputs.soundOutput = false;
    f.inputs.audioInputs = { QStringLiteral("ignored") };
    f.inputs.userInfo = QStringLiteral("  \n ");
    ASSERT_TRUE(Diagnostics::generate(f.session, f.inputs, f.target()).ok);
    QMap<QString, QByteArray> files = f.unpacked(f.session.archivePassword);
    EXPECT_EQ(files["audio.txt"], "No sound card found\r\n");
    EXPECT_FALSE(files.contains("diag8.dat")); // a blank box writes nothing

    f.inputs.userInfo = QStringLiteral("The sound stops — después de 3 palabras");
    ASSERT_TRUE(Diagnostics::generate(f.session, f.inputs, f.target()).ok);
    files = f.unpacked(f.session.archivePassword);
    // Non-ASCII user text goes into diag8.dat as UTF-8 and decodes back to the same string.
    EXPECT_EQ(QString::fromUtf8(files["diag8.dat"]), f.inputs.userInfo);
}

// A successful first archive is kept. Then a symlink into /sys adds a .log that cannot be read.
// The test is skipped where such a file can be read after all.
TEST(DiagnosticsArchive, AFailedWriteNamesItAndKeepsTheEarlierArchive)
{
    DiagFixture f;
    ASSERT_TRUE(Diagnostics::generate(f.session, f.inputs, f.target()).ok);
    const QByteArray earlier = TestFiles::read(f.target() + "/gsDiag.zip");

    // A log that cannot be read, even by root.
    ASSERT_TRUE(QFile::link(QStringLiteral("/sys/bus/cpu/uevent"),
                            f.session.programFolder + QStringLiteral("/install/broken.log")));
    if (QFile probe(f.session.programFolder + QStringLiteral("/install/broken.log"));
        probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no unreadable file on this system";
    f.inputs.userInfo = QStringLiteral("new text");
    const Diagnostics::Outcome made = Diagnostics::generate(f.session, f.inputs, f.target());
    // The failure names the unreadable log, and the earlier archive stays byte for byte with
    // nothing else left in the folder.
    EXPECT_FALSE(made.ok);
    EXPECT_TRUE(made.error.contains(QStringLiteral("broken.log"))) << made.error.toStdString();
    EXPECT_EQ(TestFiles::read(f.target() + "/gsDiag.zip"), earlier);
    EXPECT_EQ(QDir(f.target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList { "gsDiag.zip" });

    // A target that cannot be made.
    TestFiles::write(f.dir.file(QStringLiteral("blocked")), "a file");
    const Diagnostics::Outcome blocked
        = Diagnostics::generate(f.session, f.inputs, f.dir.file(QStringLiteral("blocked/Diag")));
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.error.isEmpty());
}

// Values of DatabaseKey and ArchivePassword are shown as "(removed)", but an empty one stays
// empty. Any other setting passes through unchanged.
TEST(DiagnosticsArchive, SettingsThatAreSecretsAreRemoved)
{
    EXPECT_EQ(Diagnostics::shownSetting(QStringLiteral("path"), QStringLiteral("/opt/g")),
              "/opt/g");
    EXPECT_EQ(Diagnostics::shownSetting(QStringLiteral("DatabaseKey"), QStringLiteral("k")),
              "(removed)");
    EXPECT_EQ(Diagnostics::shownSetting(QStringLiteral("ArchivePassword"), QStringLiteral("p")),
              "(removed)");
    EXPECT_EQ(Diagnostics::shownSetting(QStringLiteral("ArchivePassword"), QString()), "");
}
