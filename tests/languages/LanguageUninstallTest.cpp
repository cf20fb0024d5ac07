// Taking a language out of an installation: real adla.dbf, machine.ini, folders and the desktop's
// trash under XDG_DATA_HOME in the test's own folder.
#include "languages/LanguageUninstall.h"

#include "core/LanguageList.h"
#include "core/dbf/Table.h"
#include "core/session/InstallationFixture.h"
#include "core/session/Session.h"
#include "core/util/EnvOverride.h"
#include "languages/TrashInfo.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Lists are compared as one joined string so that a failure prints every entry on both sides.
std::string joined(const QStringList &texts)
{
    return texts.join(QStringLiteral("\n")).toStdString();
}

const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

// English with Spanish, French and Portuguese (Brazilian) installed and German listed only; each
// installed language has its module, stock audio (in a lower-case folder for Spanish), a kept
// package and the learner's data.
struct Installed
{
    // Builds the installation: adla.dbf in the program's ads folder, then for each language a
    // module, audio, learner data, a kept package and a machine value.
    Installed()
    {
        installation.prepare(session);
        session.programFolder = installation.programFolder();
        session.programParent = installation.root();
        session.primaryLanguage = "English";
        session.userName = "Learner";
        {
            // Field 1 holds the folder name and field 6 the installed flag; German is listed with
            // 0.
            dbf::Table adla
                = dbf::Table::create(program() + "/ads/adla.dbf", LanguageList::layout(), Key);
            for (const auto &[language, installed] :
                 { std::pair { "English", 1 }, std::pair { "Spanish", 1 },
                   std::pair { "French", 1 }, std::pair { "German", 0 },
                   std::pair { "Portugueseb", 1 } }) {
                adla.appendStart();
                adla.field(1).assign(QLatin1String(language));
                adla.field(6).assignNumber(installed);
                adla.append();
            }
        }
        // German gets files too, so a refused uninstall of it can be checked to leave them in
        // place.
        for (const char *language : { "Spanish", "French", "German", "Portugueseb" }) {
            const QString l = QLatin1String(language);
            TestFiles::write(program() + "/" + l + "/db/food.dbf", "master " + l.toUtf8());
            TestFiles::write(audio(l) + "/food/f1.mp3", "mp3");
            TestFiles::write(data(l) + "/food.dbf", "banked words of " + l.toUtf8());
            TestFiles::write(program() + "/install/Full/" + l + ".zip", "kept package");
            // Machine values are keyed "<primary>\<language>", and a removal clears only its own
            // language's value.
            session.saveMachineValue("English\\" + l, "1");
        }
        // Stock audio folders are found whatever their letter case.
        QDir().rename(audio("Spanish"), installation.root() + "/audio/spanish");
    }

    QString program() const { return installation.programFolder(); }
    QString audio(const QString &language) const
    {
        return installation.root() + "/audio/" + language;
    }
    QString data(const QString &language) const
    {
        return installation.documents() + "/Glossarion Data/Learner/" + language;
    }
    // The trash is <XDG_DATA_HOME>/Trash, and trashHome points XDG_DATA_HOME at <root>/share.
    QString trash() const { return installation.root() + "/share/Trash"; }
    // Reads the list afresh on each call; a language that is not listed counts as not installed.
    bool installed(const QString &language) const
    {
        for (const LanguageEntry &entry : LanguageList::read(program() + "/ads/adla.dbf", Key))
            if (entry.folderName == language)
                return entry.installed;
        return false;
    }
    QStringList trashedPaths() const { return ::trashedPaths(trash()); }
    // Every file below the root, except the trash and settings.
    QStringList files() const
    {
        QStringList found;
        QDirIterator it(installation.root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains("/share/") && !path.contains("/.config/")
                && !path.endsWith("machine.ini"))
                found << path;
        }
        found.sort();
        return found;
    }

    // Members are built in declaration order: trashHome reads installation.root(), so installation
    // must come first, and session is created after the override is in place.
    Installation installation;
    EnvOverride trashHome { "XDG_DATA_HOME", QFile::encodeName(installation.root() + "/share") };
    Session session;
};

} // namespace

TEST(LanguageUninstallTest, PairsNameTheirLanguageInFolderForm)
{
    // Each pair yields its language other than English in folder form, e.g. "Chinese
    // (Simplified)-English" gives "Chineses". "English-English" gives "English", and a pair with
    // an empty side gives an empty result.
    for (const auto &[pair, language] :
         { std::pair { "English-Spanish", "Spanish" },
           std::pair { "Chinese (Simplified)-English", "Chineses" },
           std::pair { "English-Chinese (traditional)", "Chineset" },
           std::pair { "English-Portuguese (Brazilian)", "Portugueseb" },
           std::pair { "French", "French" }, std::pair { "English-English", "English" },
           std::pair { "", "" }, std::pair { "English-", "" }, std::pair { "-", "" } })
        EXPECT_EQ(LanguageUninstall::languageOfPair(QLatin1String(pair)), QLatin1String(language))
            << pair;
}

TEST(LanguageUninstallTest, KeepingDataRemovesModuleAndAudioOutright)
{
    // Spanish's stock audio here is the lower-case folder the constructor renamed.
    Installed in;
    LanguageUninstall uninstall(in.session);
    QList<std::pair<int, int>> progress;
    // Each call records one (done, total) pair in order.
    uninstall.onProgress = [&](int done, int total) { progress.append({ done, total }); };

    // false keeps the learner's data.
    const LanguageUninstall::Result result = uninstall.uninstall("English-Spanish", false);

    EXPECT_EQ(result.status, LanguageUninstall::Status::Removed);
    EXPECT_EQ(result.language, "Spanish");
    EXPECT_TRUE(result.leftBehind.isEmpty()) << result.leftBehind.join(", ").toStdString();
    EXPECT_FALSE(in.installed("Spanish"));
    EXPECT_TRUE(in.installed("French"));
    // The removed language's machine value is cleared, while other languages keep theirs.
    EXPECT_EQ(in.session.machineValue("English\\Spanish"), QString());
    EXPECT_EQ(in.session.machineValue("English\\French"), "1");
    EXPECT_FALSE(QFileInfo::exists(in.program() + "/Spanish"));
    EXPECT_FALSE(QFileInfo::exists(in.installation.root() + "/audio/spanish"));
    // The program's own files are no learner's to fetch back: nothing goes to the trash.
    EXPECT_TRUE(in.trashedPaths().isEmpty()) << joined(in.trashedPaths());
    // The learner's data and the kept package stay.
    EXPECT_EQ(TestFiles::read(in.data("Spanish") + "/food.dbf"), "banked words of Spanish");
    EXPECT_TRUE(QFileInfo::exists(in.program() + "/install/Full/Spanish.zip"));
    // Each folder's one entry, then the folder.
    EXPECT_EQ(progress,
              (QList<std::pair<int, int>> { { 0, 4 }, { 1, 4 }, { 2, 4 }, { 3, 4 }, { 4, 4 } }));
}

TEST(LanguageUninstallTest, DeletingDataMovesItToTheTrashToo)
{
    Installed in;
    // The language being removed is the one loaded in the session, with its data folder as the
    // user data folder.
    in.session.learningLanguage = "Portugueseb";
    in.session.learningLanguageTitle = "Portuguese (Brazilian)";
    in.session.userDataFolder = in.data("Portugueseb");
    const LanguageUninstall::Result result
        = LanguageUninstall(in.session).uninstall("English-Portuguese (Brazilian)", true);

    EXPECT_EQ(result.status, LanguageUninstall::Status::Removed);
    EXPECT_TRUE(result.leftBehind.isEmpty());
    EXPECT_FALSE(in.installed("Portugueseb"));
    // Only the data folder is trashed; module and audio are deleted outright.
    EXPECT_EQ(joined(in.trashedPaths()), joined({ in.data("Portugueseb") }));
    EXPECT_FALSE(QFileInfo::exists(in.program() + "/Portugueseb"));
    EXPECT_FALSE(QFileInfo::exists(in.installation.root() + "/audio/Portugueseb"));
    EXPECT_FALSE(QFileInfo::exists(in.data("Portugueseb")));
    // Other languages' data is untouched.
    EXPECT_TRUE(QFileInfo::exists(in.data("Spanish") + "/food.dbf"));
    // The language in use is unloaded, so nothing writes into the removed folders.
    EXPECT_EQ(in.session.learningLanguage, QString());
    EXPECT_EQ(in.session.userDataFolder, QString());
}

TEST(LanguageUninstallTest, DataTheTrashCannotTakeStaysAndIsReported)
{
    Installed in;
    // A file where the trash folder would be: the trash takes nothing.
    TestFiles::write(in.installation.root() + "/blocker", "no trash");
    // While it lives, this override replaces trashHome's value and points below a plain file, so
    // no trash folder can be made.
    EnvOverride blocked("XDG_DATA_HOME", QFile::encodeName(in.installation.root() + "/blocker/x"));
    // A second audio folder for French, so its audio holds two folders.
    TestFiles::write(in.audio("French") + "/verbs/v1.mp3", "mp3");
    LanguageUninstall uninstall(in.session);
    QList<std::pair<int, int>> progress;
    uninstall.onProgress = [&](int done, int total) { progress.append({ done, total }); };
    const LanguageUninstall::Result result = uninstall.uninstall("English-French", true);

    EXPECT_EQ(result.status, LanguageUninstall::Status::Removed);
    // The data the trash refused stays in place and is the only path reported.
    EXPECT_EQ(joined(result.leftBehind), joined({ in.data("French") }));
    EXPECT_EQ(TestFiles::read(in.data("French") + "/food.dbf"), "banked words of French");
    // Module and stock audio are removed outright.
    EXPECT_FALSE(QFileInfo::exists(in.program() + "/French"));
    EXPECT_FALSE(QFileInfo::exists(in.audio("French")));
    EXPECT_FALSE(in.installed("French"));
    // Data (kept: counted whole), the module's db, the module, two audio folders, the audio.
    EXPECT_EQ(progress,
              (QList<std::pair<int, int>> {
                  { 0, 7 }, { 2, 7 }, { 3, 7 }, { 4, 7 }, { 5, 7 }, { 6, 7 }, { 7, 7 } }));
}

TEST(LanguageUninstallTest, ALinkedModuleLosesTheLinkNeverWhatItPointsTo)
{
    // Runs once with the trash blocked and once usable; the links must go the same way either way.
    for (const bool trashUsable : { false, true }) {
        SCOPED_TRACE(trashUsable);
        Installed in;
        TestFiles::write(in.installation.root() + "/blocker", "no trash");
        EnvOverride blocked("XDG_DATA_HOME",
                            QFile::encodeName(trashUsable ? in.installation.root() + "/share"
                                                          : in.installation.root() + "/blocker/x"));
        // The module and the stock audio are links to folders kept elsewhere.
        const QString kept = in.installation.root() + "/elsewhere";
        ASSERT_TRUE(QDir().mkpath(kept));
        for (const QString &folder : { in.program() + "/French", in.audio("French") }) {
            // Both folders are named French, so suffixes keep them apart in the shared folder,
            // e.g. "French-module" and "French-audio".
            const QString target = kept + "/" + QFileInfo(folder).fileName()
                + (folder.startsWith(in.program()) ? "-module" : "-audio");
            ASSERT_TRUE(QDir().rename(folder, target)) << folder.toStdString();
            // The original path becomes a link to the moved folder.
            ASSERT_TRUE(QFile::link(target, folder));
        }
        const QStringList before = QDir(kept).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ASSERT_EQ(before.size(), 2);
        QStringList keptFiles;
        QDirIterator it(kept, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            keptFiles << it.next();
        // The targets must hold files, or the check after the uninstall would prove nothing.
        ASSERT_FALSE(keptFiles.isEmpty());

        const LanguageUninstall::Result result
            = LanguageUninstall(in.session).uninstall("English-French", false);
        EXPECT_EQ(result.status, LanguageUninstall::Status::Removed);
        EXPECT_TRUE(result.leftBehind.isEmpty()) << joined(result.leftBehind);
        // The link itself is gone, not merely its target.
        EXPECT_FALSE(QFileInfo(in.program() + "/French").isSymLink());
        EXPECT_FALSE(QFileInfo::exists(in.program() + "/French"));
        EXPECT_FALSE(QFileInfo(in.audio("French")).isSymLink());
        // Every file behind the links survives.
        for (const QString &file : keptFiles)
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        // Nothing, not even a link, goes to the trash.
        EXPECT_TRUE(in.trashedPaths().isEmpty());
    }
}

TEST(LanguageUninstallTest, NothingIsDeletedForAnythingButAnInstalledLearningLanguage)
{
    struct Case
    {
        const char *pair;
        LanguageUninstall::Status status;
        // Only the ListMissing case deletes adla.dbf.
        bool removeList = false;
    };
    // A pair with no language, an unlisted or uninstalled language, a pair naming a path such as
    // "../English", and a missing list all stop before anything is removed.
    for (const Case &c :
         { Case { "", LanguageUninstall::Status::NoLanguage },
           Case { "English-English", LanguageUninstall::Status::NoLanguage },
           Case { "English-Klingon", LanguageUninstall::Status::NotInstalled },
           Case { "English-German", LanguageUninstall::Status::NotInstalled },
           Case { "English-../English", LanguageUninstall::Status::NotInstalled },
           Case { "English-Spanish", LanguageUninstall::Status::ListMissing, true } }) {
        SCOPED_TRACE(c.pair);
        Installed in;
        if (c.removeList)
            QFile::remove(in.program() + "/ads/adla.dbf");
        // Snapshot of every file, which must be unchanged after the call.
        const QStringList before = in.files();
        const LanguageUninstall::Result result
            = LanguageUninstall(in.session).uninstall(QLatin1String(c.pair), true);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(joined(in.files()), joined(before));
        EXPECT_TRUE(in.trashedPaths().isEmpty());
        // Spanish's machine value survives each refused call.
        EXPECT_EQ(in.session.machineValue("English\\Spanish"), "1");
        // With the list deleted, installed() would read false whatever happened, so this check is
        // skipped.
        if (!c.removeList) {
            EXPECT_TRUE(in.installed("Spanish"));
        }
    }
}

TEST(LanguageUninstallTest, EnglishIsALearningLanguageOfAnotherPrimaryLanguage)
{
    // Spanish is the primary language here, and English is installed as a learning language of it.
    Installation installation("Spanish");
    EnvOverride trashHome("XDG_DATA_HOME", QFile::encodeName(installation.root() + "/share"));
    Session session;
    installation.prepare(session);
    session.programFolder = installation.programFolder();
    session.programParent = installation.root();
    session.primaryLanguage = "Spanish";
    session.userName = "Learner";
    {
        dbf::Table adla = dbf::Table::create(session.programFolder + "/ads/adla.dbf",
                                             LanguageList::layout(), Key);
        for (const char *language : { "Spanish", "English" }) {
            adla.appendStart();
            adla.field(1).assign(QLatin1String(language));
            adla.field(6).assignNumber(1);
            adla.append();
        }
    }
    TestFiles::write(session.programFolder + "/English/db/food.dbf", "master");
    // A file in the program's own ads folder that the removal must leave alone.
    TestFiles::write(session.programFolder + "/ads/adg.dbf.keep", "system");

    const LanguageUninstall::Result result
        = LanguageUninstall(session).uninstall("English-English", false);
    EXPECT_EQ(result.status, LanguageUninstall::Status::Removed);
    // English's module folder goes, while the ads folder keeps both its files.
    EXPECT_FALSE(QFileInfo::exists(session.programFolder + "/English"));
    EXPECT_TRUE(QFileInfo::exists(session.programFolder + "/ads/adg.dbf.keep"));
    EXPECT_TRUE(QFileInfo::exists(session.programFolder + "/ads/ada.dbf"));
}
