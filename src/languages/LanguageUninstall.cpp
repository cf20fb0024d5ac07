#include "languages/LanguageUninstall.h"

#include "core/LanguageList.h"
#include "core/dbf/DbfError.h"
#include "core/session/LanguageNames.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/settings/Register.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/ShellFiles.h"
#include "languages/LanguagePackages.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString English = QStringLiteral("English");

// `name` as a folder directly inside `root`, found without regard to letter case; "" when either
// is empty or the name is not a plain folder name (a separator, "." or ".." would leave the root
// or name the root itself).
QString directlyBelow(const QString &root, const QString &name)
{
    if (root.isEmpty() || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')))
        return QString();
    const QString path = CaseBlindPath::resolve(root, name);
    const QFileInfo entry(path);
    if (QDir::cleanPath(entry.absolutePath()) != QDir::cleanPath(QFileInfo(root).absoluteFilePath())
        || entry.fileName().isEmpty())
        return QString();
    return path;
}

} // namespace

LanguageUninstall::LanguageUninstall(Session &session)
    : m_session(session)
{ }

QString LanguageUninstall::languageOfPair(const QString &pair)
{
    QString language = pair;
    language.remove(QLatin1Char('-') + English).remove(English + QLatin1Char('-'));
    language = language.trimmed();
    if (language.isEmpty() || language.contains(QLatin1Char('-')))
        return QString();
    return LanguageNames::folderName(language);
}

QString LanguageUninstall::adlaPath() const
{
    return m_session.programFile(QStringLiteral("ads/adla.dbf"));
}

QString LanguageUninstall::dataFolder(const QString &language) const
{
    // Without a user there is no data of theirs; the bare data root holds every user's folder.
    if (m_session.userName.trimmed().isEmpty())
        return QString();
    return directlyBelow(StartUp::userDataRootOf(m_session.userName), language);
}

QStringList LanguageUninstall::folders(const QString &language, bool deleteData) const
{
    QStringList paths;
    const QString data = deleteData ? dataFolder(language) : QString();
    // Only the layer that takes this learner's writes loses the language's files.
    const QString module = directlyBelow(m_session.programWriteFolder(), language);
    const QString audioRoot = m_session.programParent.isEmpty()
        ? QString()
        : m_session.installWritePath(QStringLiteral("audio"));
    const QString audio = directlyBelow(audioRoot, language);
    for (const QString &path : { data, module, audio })
        if (!path.isEmpty() && (path == data || QFileInfo::exists(path)))
            paths << path;
    return paths;
}

LanguageUninstall::Result LanguageUninstall::uninstall(const QString &pair, bool deleteData)
{
    Session &s = m_session;
    Result result;
    result.language = languageOfPair(pair);
    if (result.language.isEmpty()
        || result.language.compare(s.primaryLanguage, Qt::CaseInsensitive) == 0) {
        result.status = Status::NoLanguage;
        return result;
    }

    // Only a language the list knows as installed is taken out.
    bool installed = false;
    try {
        for (const LanguageEntry &entry : LanguageList::read(adlaPath(), s.databaseKey))
            if (entry.folderName.compare(result.language, Qt::CaseInsensitive) == 0) {
                installed = entry.installed;
                break;
            }
    } catch (const dbf::Error &) {
        result.status = Status::ListMissing;
        return result;
    }
    if (!installed) {
        result.status = Status::NotInstalled;
        return result;
    }

    // Not installed any more before anything is deleted; the machine value would otherwise mark
    // the language installed again when the manager next lists it.
    // In a read-only installation the learner's copy of the list says so; the modules of the
    // installation stay for the other learners.
    const QString list = s.editableProgramFile(QStringLiteral("ads/adla.dbf"));
    if (list.isEmpty() || !LanguageRecords::markUninstalled(list, s.databaseKey, result.language)) {
        result.status = Status::ListMissing;
        return result;
    }
    if (s.machine)
        s.machine->remove(s.machineKey + QLatin1Char('\\') + s.primaryLanguage + QLatin1Char('\\')
                          + result.language);
    if (s.learningLanguage.compare(result.language, Qt::CaseInsensitive) == 0) {
        s.learningLanguage.clear();
        s.learningLanguageTitle.clear();
        s.userDataFolder.clear();
    }

    const QString data = deleteData ? dataFolder(result.language) : QString();
    const QStringList paths = folders(result.language, deleteData);
    // Progress counts the entries of each folder and the folder itself: a folder the trash takes
    // counts whole at once; one removed outright, entry by entry (an audio folder per category).
    // A folder that is a symbolic link is the link alone: what it points to is no part of this
    // installation.
    QList<QFileInfoList> entries;
    int total = 0;
    for (const QString &path : paths) {
        entries << (QFileInfo(path).isSymLink()
                        ? QFileInfoList()
                        : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot));
        total += int(entries.last().size()) + 1;
    }
    int done = 0;
    const auto report = [&] {
        if (onProgress)
            onProgress(done, total);
    };
    report();
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        bool gone = false;
        if (path == data) {
            // The learner's own data only ever goes to the trash, where it can be fetched back.
            gone = FileUtils::moveToTrashOnly(path);
            done += int(entries[i].size());
        } else {
            // The installation's files are removed, never put in the learner's trash.
            for (const QFileInfo &entry : std::as_const(entries[i])) {
                FileUtils::removeOutright(entry.absoluteFilePath());
                ++done;
                report();
            }
            gone = FileUtils::removeOutright(path);
        }
        ++done;
        report();
        if (!gone)
            result.leftBehind << path;
    }
    result.status = Status::Removed;
    return result;
}
