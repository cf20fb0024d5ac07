/*
 * Builds a complete demo installation in a hidden staging folder beside the chosen root and swaps
 * it into place only when every step has succeeded. build() fixes the order: check the tools and
 * the root, load words, make audio, write the system tables and language modules, pictures, the
 * install folder, packages, sample lists and the optional update server, then move. loadWords
 * splits languages into installed and packaged lists, and modulePath uses them to put installed
 * modules in the program folder and packaged ones in a hidden .modules folder that writePackages
 * deletes after zipping. A Marker file tells later builds and makeFresh that a folder came from
 * this builder; any failure throws BuildError.
 */
#include "make-demo/DemoBuilder.h"

#include "controls/IniFile.h"
#include "core/SystemRecord.h"
#include "core/dbf/DatabaseKey.h"
#include "core/dbf/DbfError.h"
#include "core/session/LanguageNames.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"
#include "make-demo/AudioRecipes.h"
#include "make-demo/BuildError.h"
#include "make-demo/LanguagePackage.h"
#include "make-demo/MediaJobs.h"
#include "make-demo/Pictures.h"
#include "make-demo/SampleLists.h"
#include "make-demo/SystemTables.h"
#include "make-demo/UpdateServerFiles.h"
#include "make-demo/WordTables.h"
#include "words/CategoryLayout.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

namespace L = CategoryLayout;

// The password of the picture archives (stored in the system record). The demo uses the
// installation's default database key.
const QString ArchivePassword = QStringLiteral("vT8#pictures-Glossarion-demo-2q");
// Pause files are made for every whole second from 1 up to this value, as audio/misc/1.mp3 to
// 5.mp3.
constexpr int LongestPause = 5;

dbf::DatabaseKey databaseKey()
{
    // Every table of the installation and of every module uses this same key, and makeFresh opens
    // the system record with it again.
    return dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
}

void makeFolder(const QString &path)
{
    // mkpath also creates missing parents and succeeds when the folder already exists, so repeated
    // calls are harmless.
    if (!QDir().mkpath(path))
        throw BuildError(QStringLiteral("cannot create %1").arg(path));
}

// The stock audio file of a word below the audio folder of its language:
// <folder>/<tag>/<prefix><number>.mp3.
QString audioFile(const QString &audioFolder, const L::Category &category, int audioNo)
{
    // The number is filled by a second arg() because it is an int; for audio number 12 this gives
    // <folder>/<tag>/<prefix>12.mp3.
    return QStringLiteral("%1/%2/%3%4.mp3")
        .arg(audioFolder, category.tag, category.audioFilePrefix())
        .arg(audioNo);
}

// The key of a package in sizes.txt: the display text followed by "install.zip", the two
// Chinese languages by their folder form.
QString sizeKey(const QString &language)
{
    if (LanguageNames::isChinese(language))
        return language.toLower() + QStringLiteral("install.zip");
    return LanguageNames::displayName(language) + QStringLiteral("install.zip");
}

} // namespace

// The root is made absolute and cleaned so that QFileInfo's path() and fileName() give its parent
// folder and last name even for a relative path or one ending in a slash.
DemoBuilder::DemoBuilder(const DemoOptions &options, QTextStream &log)
    : m_options(options)
    , m_log(log)
    , m_data(options.dataFolder)
    , m_root(QDir::cleanPath(QDir(options.root).absolutePath()))
    , m_archivePassword(ArchivePassword)
{ }

QString DemoBuilder::programFolder() const
{
    return m_stage + QLatin1Char('/') + Primary;
}

QString DemoBuilder::modulePath(const QString &language) const
{
    // This depends on m_installed, so it gives the right folder only after loadWords has run.
    if (m_installed.contains(language))
        return programFolder() + QLatin1Char('/') + language;
    return m_stage + QStringLiteral("/.modules/") + language;
}

void DemoBuilder::build()
{
    // The tools are checked first so that a missing program stops the build before anything is
    // written.
    for (const QString &program : AudioRecipes::programs()) {
        if (!MediaJobs::available(program))
            throw BuildError(
                QStringLiteral("%1 is not installed (run scripts/install-deps.sh)").arg(program));
    }
    checkRoot();
    // The staging folder is made in the root's parent so that moveIntoPlace can rename it into
    // place.
    makeFolder(QFileInfo(m_root).path());
    // For a root /x/demo this makes /x/.demo-building- followed by six random characters.
    QTemporaryDir stage(QFileInfo(m_root).path() + QStringLiteral("/.")
                        + QFileInfo(m_root).fileName() + QStringLiteral("-building-XXXXXX"));
    if (!stage.isValid())
        throw BuildError(QStringLiteral("cannot create a folder beside %1").arg(m_root));
    m_stage = stage.path();

    loadWords();
    makeAudio();
    writeSystemTables();
    // Modules are written before writePackages, which packs each module folder.
    for (const QString &language : m_installed + m_packaged)
        writeModule(language, modulePath(language));
    writePictures();
    writeInstallFolder();
    writePackages();
    writeSampleLists();
    writeUpdateServer();
    moveIntoPlace();
    // Auto-removal is turned off only after a successful move; if any step throws, the
    // QTemporaryDir destructor deletes the staging folder.
    stage.setAutoRemove(false);
    m_log << "Demo installation ready in " << QDir::toNativeSeparators(m_root) << Qt::endl;
}

void DemoBuilder::writeUpdateServer()
{
    if (m_options.updateProgram.isEmpty())
        return;
    // The update server is written into the stage and its key stored in machine.ini, which
    // makeFresh later removes.
    const QString key = UpdateServerFiles::write(
        m_stage, { m_options.updateProgram, m_options.updateVersion, m_options.updateKeyFolder });
    // The installation trusts the demo's key (a machine value under the machine key).
    Register machine(m_stage + QStringLiteral("/machine.ini"), QString());
    if (!machine.writeText(Session().machineKey + QStringLiteral("\\UpdateKey"), key))
        throw BuildError(QStringLiteral("cannot write the update key into machine.ini"));
    m_log << "Update server: version " << m_options.updateVersion
          << " in vendor/downloads/updates/642" << Qt::endl;
}

void DemoBuilder::checkRoot() const
{
    const QFileInfo root(m_root);
    if (!root.exists())
        return;
    if (!root.isDir())
        throw BuildError(QStringLiteral("%1 is not a folder").arg(m_root));
    // Hidden and system entries count, so a folder holding only dotfiles is not treated as empty.
    const bool empty = QDir(m_root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                            | QDir::NoDotAndDotDot);
    // An empty folder or one with the marker of an earlier build is accepted; the folder is only
    // replaced, in moveIntoPlace.
    if (!empty && !QFileInfo::exists(m_root + QLatin1Char('/') + Marker))
        throw BuildError(QStringLiteral("%1 holds files that no demo build made; "
                                        "choose an empty or new folder")
                             .arg(m_root));
}

void DemoBuilder::loadWords()
{
    m_languages = m_data.languages();
    for (const SourceLanguage &language : std::as_const(m_languages)) {
        // A language without vocabulary is in neither list, so it gets no module, audio or
        // package.
        if (!m_data.hasVocabulary(language.name))
            continue;
        (language.installed ? m_installed : m_packaged) << language.name;
    }
    if (m_installed.isEmpty())
        throw BuildError(QStringLiteral("no installed language has words in %1/vocabulary")
                             .arg(m_data.folder()));

    // The requested tags are checked before any category is built, so a mistyped tag fails at
    // once.
    for (const QString &tag : std::as_const(m_options.onlyCategories)) {
        const L::Category *category = L::byTag(tag);
        if (!category || !category->isStock())
            throw BuildError(QStringLiteral("\"%1\" is not a category with stock words").arg(tag));
    }
    for (const L::Category &category : L::categories()) {
        if (!category.isStock())
            continue;
        if (!m_options.onlyCategories.isEmpty()
            && !m_options.onlyCategories.contains(category.tag, Qt::CaseInsensitive))
            continue;
        // Installed languages come first, so audio numbers follow the first installed language's
        // file order.
        m_categories.append(CategoryWords(m_data, category, m_installed + m_packaged));
    }

    for (const QString &language : m_installed + m_packaged) {
        QStringList counts;
        for (const CategoryWords &words : std::as_const(m_categories))
            counts << QStringLiteral("%1 %2")
                          .arg(words.category().tag)
                          .arg(words.words(language).size());
        m_log << language << (m_installed.contains(language) ? "" : " (package)") << ": "
              << counts.join(QStringLiteral(", ")) << Qt::endl;
    }
}

void DemoBuilder::makeAudio()
{
    // By default the cache lies beside the root, outside the staging folder, so it survives each
    // build's swap and later builds can reuse its files.
    const QString cache = m_options.cacheFolder.isEmpty()
        ? QFileInfo(m_root).path() + QStringLiteral("/.demo-cache")
        : m_options.cacheFolder;
    MediaJobs jobs(cache, m_options.parallelJobs);
    const QString audio = m_stage + QStringLiteral("/audio");

    for (const CategoryWords &words : std::as_const(m_categories)) {
        const L::Category &category = words.category();
        // Primary-language speech is made once per English word, however many languages share it.
        for (const CategoryWords::PrimaryWord &word : words.primaryWords())
            jobs.add(AudioRecipes::speech(
                Primary, word.english,
                audioFile(audio + QLatin1Char('/') + Primary, category, word.audioNo)));
        for (const QString &language : m_installed + m_packaged) {
            // Installed languages' audio goes to the shared audio folder; packaged languages'
            // audio goes inside their module so that it ends up in the package.
            const QString folder = m_installed.contains(language)
                ? audio + QLatin1Char('/') + language
                : modulePath(language) + QStringLiteral("/audio");
            for (const CategoryWords::Word &word : words.words(language))
                jobs.add(AudioRecipes::speech(language, word.source.translation,
                                              audioFile(folder, category, word.audioNo)));
        }
    }
    for (const QString &sound : AudioRecipes::FeedbackSounds)
        jobs.add(AudioRecipes::feedbackSound(
            sound, audio + QStringLiteral("/sounds/") + sound + QStringLiteral(".mp3")));
    for (int seconds = 1; seconds <= LongestPause; ++seconds)
        jobs.add(AudioRecipes::pause(seconds, audio + QStringLiteral("/misc/%1.mp3").arg(seconds)));
    jobs.add(AudioRecipes::ding(programFolder() + QStringLiteral("/ding.wav")));

    // jobs.run() executes every queued job; made() and reused() split the result into newly made
    // files and files taken from the cache.
    m_log << "Audio: " << jobs.size() << " files, " << m_options.parallelJobs << " at a time ..."
          << Qt::endl;
    jobs.run();
    m_log << "Audio: " << jobs.made() << " made, " << jobs.reused() << " from the cache "
          << QDir::toNativeSeparators(cache) << Qt::endl;
}

void DemoBuilder::writeSystemTables()
{
    // Creating ads here also creates the program folder itself.
    const QString ads = programFolder() + QStringLiteral("/ads/");
    makeFolder(ads);
    const dbf::DatabaseKey key = databaseKey();
    SystemTables::writeSystemRecord(ads + QStringLiteral("ada.dbf"), key,
                                    { Primary, UserName, true, m_archivePassword });
    SystemTables::writeInterfaceTexts(ads + QStringLiteral("adg.dbf"), key, m_data.texts(Primary));
    SystemTables::writeLanguageList(ads + QStringLiteral("adla.dbf"), key, m_languages);
    SystemTables::writeTips(ads + QStringLiteral("adtd.dbf"), key, m_data.tips(Primary));
    SystemTables::writeAuralSettings(ads + QStringLiteral("adopt.dbf"), key);
    // The install log names the installed languages only, dated with today's ISO date.
    SystemTables::writeInstallLog(ads + QStringLiteral("adlo.dbf"), key, m_installed,
                                  QDate::currentDate().toString(Qt::ISODate));
}

void DemoBuilder::writeModule(const QString &language, const QString &folder)
{
    const dbf::DatabaseKey key = databaseKey();
    const QString ads = folder + QStringLiteral("/ads/");
    makeFolder(ads);
    // Each module gets its own special characters, aural settings and word tables, keyed like the
    // system tables.
    SystemTables::writeSpecialCharacters(ads + QStringLiteral("adsc.dbf"), key,
                                         m_data.specialCharacters(language));
    SystemTables::writeAuralSettings(ads + QStringLiteral("adopt.dbf"), key);
    WordTables::write(folder + QStringLiteral("/db"), key, language, m_categories);
}

void DemoBuilder::writePictures()
{
    const QString images = m_stage + QStringLiteral("/images/");
    makeFolder(images);
    int count = 0;
    for (const CategoryWords &words : std::as_const(m_categories)) {
        QList<Pictures::Entry> entries;
        for (const CategoryWords::PrimaryWord &word : words.primaryWords()) {
            // Words without a picture name are left out, and a category with none gets no archive
            // at all.
            if (!word.pictureName.isEmpty())
                entries.append({ word.pictureName, word.picture });
        }
        if (entries.isEmpty())
            continue;
        Pictures::writeArchive(images + words.category().tag + QStringLiteral(".zip"), entries,
                               m_archivePassword);
        count += int(entries.size());
    }
    m_log << "Pictures: " << count << Qt::endl;
}

void DemoBuilder::writeInstallFolder()
{
    const QString install = programFolder() + QStringLiteral("/install");
    makeFolder(install);
    const QString sizes = install + QStringLiteral("/sizes.txt");
    // && stops at the first failed write, and any failure throws below; the sizes from the source
    // data are later overwritten by writePackages for each language it packs.
    bool ok = iniFiles::writeKey(sizes, QStringLiteral("Main"), QStringLiteral("Version"),
                                 QStringLiteral("Full"))
        && iniFiles::writeKey(sizes, QStringLiteral("Main"), QStringLiteral("Updated"),
                              QStringLiteral("0"))
        && iniFiles::writeKey(sizes, QStringLiteral("Main"), QStringLiteral("DBDeleted"),
                              QStringLiteral("0"));
    for (const SourceLanguage &language : std::as_const(m_languages))
        ok = ok
            && iniFiles::writeKey(sizes, QStringLiteral("sizes"), sizeKey(language.name),
                                  language.sizeMegabytes);
    if (!ok)
        throw BuildError(QStringLiteral("cannot write %1").arg(sizes));

    // The help page's name carries the primary language's help number.
    const QString help
        = m_stage + QStringLiteral("/help%1.html").arg(LanguageNames::helpNumber(Primary));
    if (!QFile::copy(m_data.helpPagePath(Primary), help))
        throw BuildError(QStringLiteral("cannot write %1").arg(help));
}

void DemoBuilder::writePackages()
{
    // Installed languages have a package too, so that they can be installed again after they
    // were uninstalled.
    const QString vendor = m_stage + QStringLiteral("/vendor/Full/english/");
    for (const QString &language : m_installed + m_packaged) {
        makeFolder(vendor);
        const QString package = vendor + LanguagePackage::fileName(language);
        // Installed languages also pass their shared audio folder; packaged ones pass an empty
        // path because their audio is already inside their module.
        LanguagePackage::write(package, language, modulePath(language),
                               m_installed.contains(language)
                                   ? m_stage + QStringLiteral("/audio/") + language
                                   : QString());
        // The language manager shows what a download takes, in whole megabytes.
        const qint64 megabytes = (QFileInfo(package).size() + (1 << 20) - 1) >> 20;
        const QString sizes = programFolder() + QStringLiteral("/install/sizes.txt");
        if (!iniFiles::writeKey(sizes, QStringLiteral("sizes"), sizeKey(language),
                                QString::number(megabytes)))
            throw BuildError(QStringLiteral("cannot write %1").arg(sizes));
        m_log << "Package: "
              << QDir::toNativeSeparators(m_root + QStringLiteral("/vendor/Full/english/")
                                          + LanguagePackage::fileName(language))
              << Qt::endl;
    }
    // Packaged languages remain only as packages, so their staged modules are deleted once all
    // packages are written.
    QDir(m_stage + QStringLiteral("/.modules")).removeRecursively();
}

void DemoBuilder::writeSampleLists()
{
    const QString folder = m_stage + QStringLiteral("/lists");
    makeFolder(folder);
    int count = 0;
    for (const QString &language : std::as_const(m_installed)) {
        const auto lists = m_data.sampleLists(language);
        // Only installed languages get sample lists, each stored under "<language> <name>"; the
        // loop counts every list written.
        for (auto it = lists.cbegin(); it != lists.cend(); ++it, ++count)
            SampleLists::write(folder, language + QLatin1Char(' ') + it.key(), it.value(),
                               m_archivePassword);
    }
    m_log << "Sample word lists: " << count << Qt::endl;
}

void DemoBuilder::moveIntoPlace()
{
    // The marker is written last in the stage, so only a completely built folder carries it.
    QFile marker(m_stage + QLatin1Char('/') + Marker);
    if (!marker.open(QIODevice::WriteOnly))
        throw BuildError(QStringLiteral("cannot write %1").arg(marker.fileName()));
    marker.write("Built by make-demo; the next build replaces this folder.\n");
    marker.close();
    // The staging folder was made private; the installation is an ordinary folder.
    QFile::setPermissions(m_stage,
                          QFile::permissions(m_stage) | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);

    const QString old = m_stage + QStringLiteral("-old");
    // The old installation is moved aside first and deleted only after the new one is in place; if
    // the second rename fails, the old one is renamed back before the error is thrown.
    if (QFileInfo::exists(m_root) && !QDir().rename(m_root, old))
        throw BuildError(QStringLiteral("cannot move %1 aside").arg(m_root));
    if (!QDir().rename(m_stage, m_root)) {
        QDir().rename(old, m_root);
        throw BuildError(QStringLiteral("cannot move the new installation to %1").arg(m_root));
    }
    QDir(old).removeRecursively();
}

void DemoBuilder::makeFresh(const QString &root)
{
    // Only a folder carrying the marker is touched, so a folder from elsewhere is never reset.
    if (!QFileInfo::exists(root + QLatin1Char('/') + Marker))
        throw BuildError(QStringLiteral("%1 is no installation made by make-demo").arg(root));
    const QString program = root + QLatin1Char('/') + Primary;
    try {
        const SystemRecord record(program + QStringLiteral("/ads/ada.dbf"), databaseKey());
        // Clearing the installed flag and the user fields returns the installation to its
        // not-yet-installed state.
        record.writeNumber(SystemRecord::Installed, 0);
        record.writeText(SystemRecord::UserName, QString());
        record.writeText(SystemRecord::UserNameCopy, QString());
        record.writeText(SystemRecord::Email, QString());
    } catch (const dbf::Error &e) {
        // Database errors are turned into BuildError so that callers catch one exception type.
        throw BuildError(e.message());
    }
    for (const QString &file :
         { root + QStringLiteral("/machine.ini"), program + QStringLiteral("/unin.ini"),
           program + QStringLiteral("/install/install.log") }) {
        // A missing file is no error; only a file that exists and cannot be removed stops the
        // reset.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw BuildError(QStringLiteral("cannot remove %1").arg(file));
    }
}
