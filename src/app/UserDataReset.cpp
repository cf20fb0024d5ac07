/*
 * Resets the current pair's learner data in three steps and reports the outcome in a Result. First
 * it checks that the master folder has files and that the data folder exists. Then it stages each
 * master through a dbf::TableSetReplacement, queues the companion tables for removal and commits;
 * a copy error or a dbf::Error returns before the commit. Only after the commit does it delete the
 * audio folder and write TestType and Initialised.
 */
#include "app/UserDataReset.h"

#include "app/MainWindowLogic.h"
#include "core/dbf/TableSetReplacement.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/ShellFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace UserDataReset {

namespace {

QString native(const QString &path)
{
    // Paths in the learner's messages use the platform's separators.
    return QDir::toNativeSeparators(path);
}

} // namespace

Result run(Session &session)
{
    Result result;
    const QString data = session.userDataFolder;
    const QString master = session.programFile(session.learningLanguage + QStringLiteral("/db"));
    const QFileInfoList masters
        = QDir(master).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    // This sentence is appended to every problem returned before the commit.
    const QString unchanged = QStringLiteral("\n\nNothing was changed.");
    if (masters.isEmpty()) {
        result.problem = QStringLiteral("The word tables of %1 were not found in %2.")
                             .arg(session.learningLanguageTitle, native(master))
            + unchanged;
        return result;
    }
    if (!QFileInfo(data).isDir()) {
        result.problem = native(data) + QStringLiteral(" was not found.") + unchanged;
        return result;
    }

    // 1, 2. The masters copied beside the learner's tables, then put in their places and the
    // companion tables removed as one change: a failure or a crash leaves the old tables or the
    // new ones, never some of each.
    static const QStringList removed = { QStringLiteral("tk.dbf"), QStringLiteral("rem.dbf"),
                                         QStringLiteral("cats.dbf"), QStringLiteral("lsts.dbf") };
    // The test ignores case, so a master named "CATS.DBF" is skipped as well.
    const auto isRemoved
        = [](const QString &name) { return removed.contains(name, Qt::CaseInsensitive); };
    dbf::TableSetReplacement change(data);
    QStringList replaced;
    try {
        dbf::TableSetReplacement::finishInterrupted(data);
        for (const QFileInfo &file : masters) {
            // Companion tables among the masters are never copied; they are only removed below.
            if (isRemoved(file.fileName()))
                continue;
            const QString target = CaseBlindPath::resolve(data, file.fileName());
            // The master's bytes go to the path that replace() hands back, not straight onto the
            // target.
            const QString copy = change.replace(target);
            std::error_code error;
            // overwrite_existing lets an existing file at the staged path be overwritten. The
            // error_code overload turns a failure into a problem text instead of an exception.
            std::filesystem::copy_file(QFile::encodeName(file.absoluteFilePath()).toStdString(),
                                       QFile::encodeName(copy).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) {
                result.problem = QStringLiteral("Cannot copy ") + native(file.absoluteFilePath())
                    + QStringLiteral(" into ") + native(data) + QStringLiteral(" (")
                    + QString::fromStdString(error.message()) + QStringLiteral(").") + unchanged;
                return result;
            }
            // The learner's copies are written to, whatever the installed masters allow.
            QFile::setPermissions(copy,
                                  QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
            // The list holds the masters' file names, not the resolved target paths.
            replaced << file.fileName();
        }
        for (const QString &name : removed)
            change.remove(CaseBlindPath::resolve(data, name));
        change.commit();
    } catch (const dbf::Error &e) {
        // aboutTarget turns the dbf error into the text shown inside the problem message.
        result.problem = QStringLiteral("The word tables could not be reset: %1.")
                             .arg(QString::fromUtf8(change.aboutTarget(e).what()))
            + unchanged;
        return result;
    }
    // replaced is set only after a successful commit, so it stays empty on every problem.
    result.replaced = replaced;

    // 3. Everything that belonged to the old data.
    session.userDataReset = true;
    // The recordings are deleted only after the tables have been replaced.
    FileUtils::shellDelete(CaseBlindPath::resolve(data, QStringLiteral("audio")));
    session.testType = MainWindowLogic::MultipleChoice;
    session.saveSetting(session.pairSection, QStringLiteral("TestType"), session.testType);
    session.saveSetting(session.pairSection, QStringLiteral("Initialised"), QStringLiteral("1"));
    result.done = true;
    return result;
}

} // namespace UserDataReset
