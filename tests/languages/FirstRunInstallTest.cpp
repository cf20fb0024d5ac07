// The first-run installation without its window: the rules for names and addresses, and what a
// completed or refused install leaves in the system record, machine.ini, unin.ini and
// install/install.log.
#include "languages/FirstRunInstall.h"

#include "core/SystemRecord.h"
#include "core/session/InstallationFixture.h"
#include "core/settings/Register.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// The record is opened with this key both in the fixture and in the checks.
const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
// The fixed day passed to every install. It comes back as the installed and LastUpdate machine
// values.
const QDate Today(2026, 3, 9);

// A new installation: not installed, no user yet.
struct Fresh
{
    // Interface text 212 is given the empty-name message, which the empty-name refusal case
    // expects to see. Both name fields of the record are cleared, so the install finds no user.
    Fresh()
    {
        installation.prepare(session);
        session.programFolder = installation.programFolder();
        session.programParent = installation.root();
        session.primaryLanguage = "English";
        session.interfaceTexts[0] = QVector<QString>(400);
        session.interfaceTexts[0][212] = "Please enter your name";
        record().writeText(SystemRecord::UserName, QString());
        record().writeText(SystemRecord::UserNameCopy, QString());
    }

    // A new SystemRecord is built on each call, so every read sees what is on disk at that moment.
    SystemRecord record() const
    {
        return SystemRecord(installation.programFolder() + "/ads/ada.dbf", Key);
    }
    // Each call builds a new FirstRunInstall. A second call on the same fixture therefore depends
    // only on the session and the files.
    FirstRunInstall::Outcome install(const QString &name, const QString &email)
    {
        return FirstRunInstall(session, dialogs).install(name, email, Today);
    }
    // Values sit under the program's machine key, so "English\\installed" names a value in the
    // English subkey. Missing values compare equal to an empty QString.
    QString machine(const QString &name) const
    {
        return session.machine->read("HKLM\\Software\\GlossarionML Full\\" + name);
    }
    // Empty lines are dropped. Each remaining line is a step number, a tab and a key=value text.
    QStringList logLines() const
    {
        return QString::fromUtf8(
                   TestFiles::read(installation.programFolder() + "/install/install.log"))
            .split('\n', Qt::SkipEmptyParts);
    }

    Installation installation { "English", false };
    Session session;
    ScriptedDialogs dialogs;
};

} // namespace

TEST(FirstRunInstallTest, EmailAddressRules)
{
    // 95 'a' plus the six characters of "@b.com" give 101.
    const QString longAddress = QString(95, 'a') + "@b.com"; // 101 characters
    for (const auto &[address, valid] : {
             std::pair { "a@b.cd", true }, // six characters, two after the last full stop
             std::pair { "a@b.c", true },
             std::pair { " anna.smith@mail.example.org ", true },
             std::pair { "first_last@host.de", true }, // "_" before the "@"
             std::pair { "a-b@c-d.co", true },
             std::pair { "a@b.info", false }, // four after the last full stop
             std::pair { "first@host_name.de", false }, // "_" after the "@"
             std::pair { "a@b@c.de", false },
             std::pair { "a b@c.de", false },
             std::pair { "ab@cde", false },
             std::pair { "abc.de", false },
             std::pair { "a@.d", false }, // four characters
             std::pair { "zoë@b.de", false },
             std::pair { "a+b@c.de", false },
             std::pair { "", false },
         })
        EXPECT_EQ(FirstRunInstall::emailValid(QString::fromUtf8(address)), valid) << address;
    EXPECT_FALSE(FirstRunInstall::emailValid(longAddress)); // more than the record holds
    // Dropping one character gives 100, which is accepted, so 100 characters is the longest
    // address allowed.
    EXPECT_TRUE(FirstRunInstall::emailValid(longAddress.mid(1)));
}

// Letters of any script, spaces and "-" are allowed. The listed punctuation, brackets, quotes, tab
// and newline are refused. The length limit is 50: 50 characters pass and 51 fail.
TEST(FirstRunInstallTest, NameRules)
{
    for (const auto &[name, allowed] : {
             std::pair { "Learner", true },
             std::pair { "Anna Maria", true },
             std::pair { "李小龙", true },
             std::pair { "محمد علي", true },
             std::pair { "Zoë-Ångström", true },
             std::pair { "a.b", false },
             std::pair { "a/b", false },
             std::pair { "a\\b", false },
             std::pair { "a,b", false },
             std::pair { "a@b", false },
             std::pair { "a<b", false },
             std::pair { "a>b", false },
             std::pair { "a+b", false },
             std::pair { "Ann]", false },
             std::pair { "say \"hi\"", false },
             std::pair { "tab\there", false },
             std::pair { "line\nbreak", false },
         })
        EXPECT_EQ(FirstRunInstall::nameAllowed(QString::fromUtf8(name)), allowed) << name;
    EXPECT_TRUE(FirstRunInstall::nameAllowed(QString(50, 'n')));
    EXPECT_FALSE(FirstRunInstall::nameAllowed(QString(51, 'n')));
}

// Name and e-mail are trimmed before they are stored, so "  Anna Maria " is stored as "Anna Maria"
// in both name fields and in the session. A completed install shows no dialog and leaves
// dialogAnswer false.
TEST(FirstRunInstallTest, ContinueRecordsTheUserAndMarksTheInstallation)
{
    Fresh fresh;
    EXPECT_EQ(fresh.install("  Anna Maria ", " anna@mail.de "),
              FirstRunInstall::Outcome::Installed);

    const SystemRecord record = fresh.record();
    EXPECT_EQ(record.readText(SystemRecord::UserName), "Anna Maria");
    EXPECT_EQ(record.readText(SystemRecord::UserNameCopy), "Anna Maria");
    EXPECT_EQ(record.readText(SystemRecord::Email), "anna@mail.de");
    EXPECT_EQ(record.readNumber(SystemRecord::Installed), 1);
    EXPECT_EQ(fresh.session.userName, "Anna Maria");
    EXPECT_EQ(fresh.session.openedFrom, "install");
    EXPECT_FALSE(fresh.session.dialogAnswer);
    EXPECT_TRUE(fresh.dialogs.shown.isEmpty());

    // The root, in native separators, is stored both as the path machine value and as Path in
    // unin.ini.
    const QString root = QDir::toNativeSeparators(fresh.installation.root());
    // All of these machine values go under the primary language's subkey. LastLanguage and
    // LastUser are written empty.
    for (const auto &[name, value] :
         { std::pair { "installed", QString("2026-03-09") },
           std::pair { "UpdateInterval", QString("7") }, std::pair { "Updates", QString("1") },
           std::pair { "LastUpdate", QString("2026-03-09") }, std::pair { "path", root },
           std::pair { "LastLanguage", QString() }, std::pair { "LastUser", QString() },
           std::pair { "AutoLoad", QString("0") }, std::pair { "FirstDownload", QString("1") } })
        EXPECT_EQ(fresh.machine(QStringLiteral("English\\") + name), value) << name;
    EXPECT_EQ(fresh.machine("Installs"), "1");

    const QString unin = fresh.installation.programFolder() + "/unin.ini";
    // Splitting on an optional "\r" lets either line ending pass. The file must hold exactly one
    // section with these three keys.
    EXPECT_EQ(QString::fromUtf8(TestFiles::read(unin))
                  .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
              (QStringList { "[General]", "Primary=English", "Version=Full", "Path=" + root }));
    const QStringList lines = fresh.logLines();
    ASSERT_FALSE(lines.isEmpty());
    // The system as it is, not the Windows family the program still reports elsewhere.
    EXPECT_EQ(lines.first(), "1\tOS=" + FirstRunInstall::systemDescription());
    // The line is expected to begin with "Linux", the kernel version and " / ", so this check
    // holds only when the tests run on Linux.
    EXPECT_TRUE(lines.first().startsWith("1\tOS=Linux " + QSysInfo::kernelVersion() + " / "))
        << lines.first().toStdString();
    // Step numbers have gaps. A completed install logs 2–4, 6, 9 and 16–24, and step 16 is false
    // here because the record was not marked installed before.
    EXPECT_EQ(lines.mid(1),
              (QStringList { "2\tEmail=anna@mail.de", "3\tName=Anna Maria", "4\tUsername=OK",
                             "6\tEmail=OK", "9\tUserDetails=Saved", "16\tProgram Installed=false",
                             "17\tInstallEntered=True", "18\tDateEntered=True",
                             "19\tInstall path=" + root, "20\tAdded to master=True",
                             "21\tRegKey1 Created=True", "22\tRegKey2 Created=True",
                             "23\tUninstall Created=True", "24\tInstallation Complete=True" }));
}

// Installs goes up from the stored count, 4 to 5. unin.ini is written anew, so a section the
// program does not write, [Other], is gone afterwards.
TEST(FirstRunInstallTest, ASecondInstallCountsOnAndRewritesTheUninstallRecord)
{
    Fresh fresh;
    fresh.session.machine->writeNumber("HKLM\\Software\\GlossarionML Full\\Installs", 4);
    TestFiles::write(fresh.installation.programFolder() + "/unin.ini",
                     "[General]\nPrimary=Old\n[Other]\nKey=1\n");
    fresh.record().writeNumber(SystemRecord::Installed, 1);
    EXPECT_EQ(fresh.install("Learner", "l@x.de"), FirstRunInstall::Outcome::Installed);
    EXPECT_EQ(fresh.machine("Installs"), "5");
    EXPECT_FALSE(
        QString::fromUtf8(TestFiles::read(fresh.installation.programFolder() + "/unin.ini"))
            .contains("Other"));
    // Marked installed before: noted, and start-up goes on to the language manager.
    EXPECT_TRUE(fresh.logLines().contains("16\tProgram Installed=true"));
    EXPECT_TRUE(fresh.dialogs.shown.isEmpty());
}

// Every refusal shows exactly one message and stores nothing: no user name, Installed stays 0,
// Installs is unset, the session has no user and there is no unin.ini. lastStep is the number of
// the last log line. A name of only spaces trims to empty. The 51-character name gets the length
// message, which names the count 51. The 52-character name with "." gets the refused-character
// message instead.
TEST(FirstRunInstallTest, RefusedInputStoresNothing)
{
    struct Case
    {
        const char *name;
        const char *email;
        FirstRunInstall::Outcome outcome;
        const char *message;
        int lastStep;
    };
    for (const Case &c : { Case { "   ", "a@b.de", FirstRunInstall::Outcome::EmptyName,
                                  "Please enter your name", 3 },
                           Case { "Anna", "anna@b.info", FirstRunInstall::Outcome::BadEmail,
                                  "Please enter a valid email address", 4 },
                           Case { "Anna.Smith", "a@b.de", FirstRunInstall::Outcome::BadName,
                                  "Usernames can only include letters or numbers", 7 },
                           Case { "Ann]", "a@b.de", FirstRunInstall::Outcome::BadName,
                                  "Usernames can only include letters or numbers", 7 },
                           Case { "a\"quote", "a@b.de", FirstRunInstall::Outcome::BadName,
                                  "Usernames can only include letters or numbers", 7 },
                           Case { "tab\tname", "a@b.de", FirstRunInstall::Outcome::BadName,
                                  "Usernames can only include letters or numbers", 7 },
                           Case { "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "a@b.de",
                                  FirstRunInstall::Outcome::BadName,
                                  "A username can be at most 50 characters long; this one has "
                                  "51. Please enter a shorter name.",
                                  7 },
                           // Too long and with a refused character: the character is named.
                           Case { "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.n", "a@b.de",
                                  FirstRunInstall::Outcome::BadName,
                                  "Usernames can only include letters or numbers", 7 } }) {
        SCOPED_TRACE(c.name);
        Fresh fresh;
        EXPECT_EQ(fresh.install(QString::fromUtf8(c.name), QLatin1String(c.email)), c.outcome);
        EXPECT_EQ(fresh.dialogs.texts(), QStringList { QLatin1String(c.message) });
        EXPECT_EQ(fresh.record().readText(SystemRecord::UserName), QString());
        EXPECT_EQ(fresh.record().readNumber(SystemRecord::Installed), 0);
        EXPECT_EQ(fresh.machine("Installs"), QString());
        EXPECT_EQ(fresh.session.userName, QString());
        EXPECT_FALSE(QFileInfo::exists(fresh.installation.programFolder() + "/unin.ini"));
        // The last log line must begin with the step number and a tab.
        EXPECT_TRUE(fresh.logLines().last().startsWith(QString::number(c.lastStep) + "\t"));
        // The log stays one line per step, whatever the name holds.
        EXPECT_EQ(fresh.logLines().size(), c.lastStep == 7 ? 6 : c.lastStep);
    }
}

// A write is blocked by putting a folder with a subfolder where the file belongs. The install
// fails with one dialog, Installed stays 0 and no InstallEntered step is logged. Once the folder
// is removed, a second install on the same fixture completes.
TEST(FirstRunInstallTest, AFailedWriteOfTheMachineValuesOrUninstallRecordLeavesItToRunAgain)
{
    for (const char *blocked : { "unin.ini", "machine" }) {
        SCOPED_TRACE(blocked);
        Fresh fresh;
        // This is the file that backs the machine values; turning it into a folder blocks their
        // write.
        const QString machineFile = fresh.session.machine->machineFile();
        const QString folder = QString::fromLatin1(blocked) == "unin.ini"
            ? fresh.installation.programFolder() + "/unin.ini"
            : machineFile;
        QFile::remove(folder);
        ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
        EXPECT_EQ(fresh.install("Learner", "l@x.de"), FirstRunInstall::Outcome::Failed);
        EXPECT_EQ(fresh.dialogs.shown.size(), 1);
        EXPECT_EQ(fresh.record().readNumber(SystemRecord::Installed), 0)
            << "not marked done: the next start installs again";
        // The lines are joined so that one search covers the whole log.
        EXPECT_FALSE(fresh.logLines().join('|').contains("InstallEntered"));

        // The write possible again, the next run completes.
        QDir(folder).removeRecursively();
        EXPECT_EQ(fresh.install("Learner", "l@x.de"), FirstRunInstall::Outcome::Installed);
        EXPECT_EQ(fresh.record().readNumber(SystemRecord::Installed), 1);
        EXPECT_TRUE(QFileInfo(fresh.installation.programFolder() + "/unin.ini").isFile());
        EXPECT_EQ(fresh.machine(QStringLiteral("English\\UpdateInterval")), "7");
    }
}

// Blocking test.tmp makes the install report a missing administrator right. Blocking the log file
// makes it fail with the folder message, which the case quotes exactly as it is spelled. Neither
// case marks the installation, stores the user or writes the installed value, and openedFrom never
// becomes "install".
TEST(FirstRunInstallTest, AProgramFolderThatCannotBeWrittenInstallsNothing)
{
    struct Case
    {
        const char *blocked; // a folder where a file must be written
        FirstRunInstall::Outcome outcome;
        const char *message;
    };
    for (const Case &c : { Case { "test.tmp", FirstRunInstall::Outcome::NotAdministrator,
                                  "Only administrators of this PC can install this program" },
                           Case { "install/install.log", FirstRunInstall::Outcome::Failed,
                                  "Unable to create files in the Glossarion programs folder. "
                                  "Langauge installation aborted" } }) {
        SCOPED_TRACE(c.blocked);
        Fresh fresh;
        // mkpath also creates any parent, such as install/, so the file path itself becomes a
        // folder.
        ASSERT_TRUE(QDir().mkpath(fresh.installation.programFolder() + "/" + c.blocked));
        EXPECT_EQ(fresh.install("Learner", "l@x.de"), c.outcome);
        EXPECT_EQ(fresh.dialogs.texts(), QStringList { QLatin1String(c.message) });
        EXPECT_EQ(fresh.record().readNumber(SystemRecord::Installed), 0);
        EXPECT_EQ(fresh.record().readText(SystemRecord::UserName), QString());
        EXPECT_EQ(fresh.machine("English\\installed"), QString());
        EXPECT_NE(fresh.session.openedFrom, "install");
    }
}
