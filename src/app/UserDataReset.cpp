#include "app/UserDataReset.h"

#include "app/MainWindowLogic.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/ShellFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace UserDataReset {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Result run(Session &session)
{
    Result result;
    const QString data = session.userDataFolder;
    const QString master = CaseBlindPath::resolve(session.programFolder,
                                                  session.learningLanguage + QStringLiteral("/db"));
    const QFileInfoList masters
        = QDir(master).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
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

    // 1. The masters, copied beside the learner's tables.
    QTemporaryDir staging(data + QStringLiteral("/.reset-XXXXXX"));
    if (!staging.isValid()) {
        result.problem
            = QStringLiteral("Cannot write in ") + native(data) + QLatin1Char('.') + unchanged;
        return result;
    }
    for (const QFileInfo &file : masters) {
        const QString copy = staging.filePath(file.fileName());
        if (!QFile::copy(file.absoluteFilePath(), copy)) {
            result.problem = QStringLiteral("Cannot copy ") + native(file.absoluteFilePath())
                + QStringLiteral(" into ") + native(data) + QLatin1Char('.') + unchanged;
            return result;
        }
        // The learner's copies are written to, whatever the installed masters allow.
        QFile::setPermissions(copy,
                              QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    }

    // 2. Each one renamed over the learner's table of that name, whatever its letter case.
    for (const QFileInfo &file : masters) {
        const QString target = CaseBlindPath::resolve(data, file.fileName());
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(staging.filePath(file.fileName())).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (error) {
            QStringList left;
            for (const QFileInfo &rest : masters)
                if (!result.replaced.contains(rest.fileName()))
                    left << rest.fileName();
            result.problem
                = QStringLiteral("The word tables could not all be reset: %1 could not be "
                                 "replaced (%2).")
                      .arg(native(target), QString::fromStdString(error.message()))
                + (result.replaced.isEmpty()
                       ? unchanged
                       : QStringLiteral("\n\nReset already: %1\nNot reset: %2\n\nYour "
                                        "recordings and your other tables were kept.")
                             .arg(result.replaced.join(QStringLiteral(", ")),
                                  left.join(QStringLiteral(", "))));
            return result;
        }
        result.replaced << file.fileName();
    }

    // 3. Everything that belonged to the old data.
    session.userDataReset = true;
    FileUtils::shellDelete(CaseBlindPath::resolve(data, QStringLiteral("audio")));
    session.testType = MainWindowLogic::MultipleChoice;
    session.saveSetting(session.pairSection, QStringLiteral("TestType"), session.testType);
    session.saveSetting(session.pairSection, QStringLiteral("Initialised"), QStringLiteral("1"));
    for (const char *name : { "tk.dbf", "rem.dbf", "cats.dbf", "lsts.dbf" })
        QFile::remove(CaseBlindPath::resolve(data, QLatin1String(name)));
    result.done = true;
    return result;
}

} // namespace UserDataReset
