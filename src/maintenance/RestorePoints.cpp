#include "maintenance/RestorePoints.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/ZipArchive.h"
#include "core/util/ZipEntryPath.h"
#include "words/CompanionTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace {

const QString TimeKeepingFile = QStringLiteral("tk.dbf");

QList<dbf::FieldSpec> indexFields()
{
    return { { QStringLiteral("Date"), 'C', 15 },
             { QStringLiteral("Descript"), 'C', RestorePoints::NameBytes },
             { QStringLiteral("FileName"), 'C', 9 },
             { QStringLiteral("Spare1"), 'C', 20 } };
}

// The archives this program writes are named <n>.gsb; a file name read from the index table is
// used only when it has that form, so the table can never lead a restore or a delete elsewhere.
bool plainArchiveName(const QString &fileName)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,5}\\.gsb$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(fileName).hasMatch();
}

bool isTable(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive);
}

bool isTimeKeepingTable(const QString &fileName)
{
    return fileName.compare(TimeKeepingFile, Qt::CaseInsensitive) == 0;
}

RestorePoints::Outcome failure(const QString &error)
{
    return { false, error, QString() };
}

// A fresh folder inside `parent`, removed outright with its contents when the object goes.
QTemporaryDir freshFolder(const QString &parent, const QString &name)
{
    QDir().mkpath(parent);
    return QTemporaryDir(parent + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
}

bool moveFile(const QString &from, const QString &to, QString *error = nullptr)
{
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), code);
    if (code && error)
        *error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

} // namespace

RestorePoints::RestorePoints(const Session &session)
    : m_session(session)
{ }

QString RestorePoints::folder() const
{
    return CaseBlindPath::resolve(m_session.userDataFolder, QStringLiteral("backups"));
}

QString RestorePoints::indexPath() const
{
    return CaseBlindPath::resolve(folder(), QString::fromLatin1(IndexFile));
}

QString RestorePoints::archivePath(const QString &fileName) const
{
    return folder() + QLatin1Char('/') + fileName;
}

void RestorePoints::ensureIndex() const
{
    const QString path = indexPath();
    if (QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(folder()))
        throw dbf::Error(dbf::ErrorKind::Io, path,
                         QStringLiteral("Unable to create the folder %1").arg(folder()));
    dbf::Table::create(path, indexFields(), m_session.databaseKey).close();
}

QList<RestorePoints::Point> RestorePoints::list() const
{
    QList<Point> points;
    dbf::Table table(indexPath(), dbf::OpenMode::ReadOnly, m_session.databaseKey);
    for (bool more = table.first(); more; more = table.skip()) {
        if (table.isDeleted())
            continue;
        points.append({ table.recordNumber(), table.field(Date).text().trimmed(),
                        table.field(Descript).text().trimmed(),
                        table.field(FileName).text().trimmed() });
    }
    return points;
}

std::optional<RestorePoints::Point> RestorePoints::find(const QString &name) const
{
    const QString wanted = fitName(name.trimmed()).trimmed();
    for (const Point &point : list())
        if (point.name == wanted)
            return point;
    return std::nullopt;
}

std::optional<RestorePoints::Point> RestorePoints::point(int record) const
{
    for (const Point &point : list())
        if (point.record == record)
            return point;
    return std::nullopt;
}

QString RestorePoints::nextArchiveName() const
{
    for (int n = 1;; ++n) {
        const QString name = QString::number(n) + QLatin1String(ArchiveSuffix);
        if (!QFileInfo::exists(archivePath(name)) && !QFileInfo(archivePath(name)).isSymLink())
            return name;
    }
}

QString RestorePoints::fitName(const QString &text)
{
    int bytes = 0;
    int end = 0;
    while (end < text.size()) {
        const int length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = int(text.mid(end, length).toUtf8().size());
        if (bytes + size > NameBytes)
            break;
        bytes += size;
        end += length;
    }
    return text.left(end);
}

QString RestorePoints::dateText(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

RestorePoints::Outcome RestorePoints::pack(const QString &archivePath,
                                           const Progress &progress) const
{
    QDir data(m_session.userDataFolder);
    QStringList tables;
    for (const QString &file :
         data.entryList({ QStringLiteral("*.dbf") }, QDir::Files | QDir::Hidden, QDir::Name))
        if (!isTimeKeepingTable(file))
            tables << file;
    if (tables.isEmpty())
        return failure(QStringLiteral("There are no tables in %1").arg(m_session.userDataFolder));

    // The tables are copied first, so the archive holds them as they were at one moment.
    QTemporaryDir staging = freshFolder(folder(), QStringLiteral("temp"));
    if (!staging.isValid())
        return failure(QStringLiteral("Unable to create a folder in %1").arg(folder()));
    // Copying is the first half of the work, writing the archive the second.
    const int count = int(tables.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i, 2 * count);
        if (!QFile::copy(data.filePath(tables[i]), staging.filePath(tables[i])))
            return failure(QStringLiteral("Unable to copy %1").arg(data.filePath(tables[i])));
    }

    // The archive is written to a temporary file and renamed over any earlier one only when it
    // is complete, so a failure leaves the earlier restore point as it was.
    ZipArchive zip;
    if (progress)
        zip.setWriteProgress(
            [&](double share) { progress(count + int(share * count), 2 * count); });
    if (!zip.create(archivePath, m_session.archivePassword) || !zip.addFolder(staging.path())
        || !zip.close())
        return failure(zip.errorString());
    if (progress)
        progress(2 * count, 2 * count);
    return { true, QString(), QFileInfo(archivePath).fileName() };
}

RestorePoints::Outcome RestorePoints::create(const QString &name, const QDate &today,
                                             const Progress &progress) const
{
    const QString stored = fitName(name.trimmed()).trimmed();
    if (stored.isEmpty())
        return failure(QStringLiteral("The restore point has no name"));
    try {
        ensureIndex();
        // Every restore point holds these two tables, so a restore also returns them.
        RemovedWordsTable(m_session).createIfMissing();
        ImportedListsTable(m_session).createIfMissing();
    } catch (const dbf::Error &error) {
        return failure(error.message());
    }

    const QString fileName = nextArchiveName();
    Outcome outcome = pack(archivePath(fileName), progress);
    if (!outcome.ok)
        return outcome;
    try {
        dbf::Table table(indexPath(), dbf::OpenMode::ReadWrite, m_session.databaseKey);
        table.appendStart();
        table.field(Date).assign(dateText(today));
        table.field(Descript).assign(stored);
        table.field(FileName).assign(fileName);
        table.append();
        table.close();
    } catch (const dbf::Error &error) {
        QFile::remove(archivePath(fileName)); // a point without a record would never be shown
        return failure(error.message());
    }
    return outcome;
}

RestorePoints::Outcome RestorePoints::overwrite(int record, const QDate &today,
                                                const Progress &progress) const
{
    try {
        const std::optional<Point> chosen = point(record);
        if (!chosen)
            return failure(QStringLiteral("The restore point is no longer listed"));
        if (!plainArchiveName(chosen->fileName))
            return failure(QStringLiteral("The restore point's file name \"%1\" is not valid")
                               .arg(chosen->fileName));
        Outcome outcome = pack(archivePath(chosen->fileName), progress);
        if (!outcome.ok)
            return outcome;
        dbf::Table table(indexPath(), dbf::OpenMode::ReadWrite, m_session.databaseKey);
        table.go(record);
        table.field(Date).assign(dateText(today));
        table.close();
        return outcome;
    } catch (const dbf::Error &error) {
        return failure(error.message());
    }
}

RestorePoints::Outcome RestorePoints::restore(int record) const
{
    std::optional<Point> chosen;
    try {
        chosen = point(record);
    } catch (const dbf::Error &error) {
        return failure(error.message());
    }
    if (!chosen)
        return failure(QStringLiteral("The restore point is no longer listed"));
    if (!plainArchiveName(chosen->fileName))
        return failure(QStringLiteral("The restore point's file name \"%1\" is not valid")
                           .arg(chosen->fileName));
    return restoreArchive(archivePath(chosen->fileName));
}

RestorePoints::Outcome RestorePoints::restoreArchive(const QString &path) const
{
    const QString archiveName = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("The restore point's file %1 is missing").arg(archiveName));
    ZipArchive zip;
    if (!zip.openForReading(path, m_session.archivePassword))
        return failure(zip.errorString());

    // Only top-level tables are taken, and the timekeeping table never. An entry that names a
    // folder, a path or anything outside refuses the whole archive: it is no restore point.
    const QString foreign = QStringLiteral("%1 is not a restore point of Glossarion: it holds %2");
    QStringList tables;
    QSet<QString> targets;
    for (const QString &entry : zip.entryNames()) {
        const std::optional<QString> relative = Zip::relativeEntryPath(entry);
        if (!relative || *relative != entry || entry.contains(QLatin1Char('/')))
            return failure(foreign.arg(archiveName, entry));
        if (!isTable(entry) || isTimeKeepingTable(entry))
            continue;
        if (targets.contains(entry.toLower()))
            return failure(foreign.arg(archiveName, entry));
        targets.insert(entry.toLower());
        tables << entry;
    }
    if (tables.isEmpty())
        return failure(QStringLiteral("%1 holds no tables").arg(archiveName));

    QTemporaryDir staging = freshFolder(folder(), QStringLiteral("restore"));
    if (!staging.isValid())
        return failure(QStringLiteral("Unable to create a folder in %1").arg(folder()));
    const QString fresh = staging.filePath(QStringLiteral("tables"));
    const QString aside = staging.filePath(QStringLiteral("replaced"));
    if (!QDir().mkpath(fresh) || !QDir().mkpath(aside))
        return failure(QStringLiteral("Unable to create a folder in %1").arg(folder()));

    for (const QString &table : tables) {
        if (!zip.extract(table, fresh))
            return failure(zip.errorString());
        try {
            dbf::Table check(QDir(fresh).filePath(table), dbf::OpenMode::ReadOnly,
                             m_session.databaseKey);
            for (bool more = check.first(); more; more = check.skip()) { }
        } catch (const dbf::Error &error) {
            return failure(QStringLiteral("%1 in %2 cannot be used: %3")
                               .arg(table, archiveName, error.detail()));
        }
    }
    zip.close();

    // Each table the archive replaces is moved aside, the archive's one moved in; when any step
    // fails the moves are undone in reverse, so the data folder holds one date or the other.
    struct Move
    {
        QString target;
        QString keptAt; // where the replaced table waits, "" when there was none
        bool placed = false;
    };
    QList<Move> moves;
    QString failed;
    for (const QString &table : tables) {
        Move move { CaseBlindPath::resolve(m_session.userDataFolder, table), QString(), false };
        const QFileInfo target(move.target);
        QString reason;
        if (target.isDir() && !target.isSymLink()) {
            failed = QStringLiteral("%1 is a folder").arg(move.target);
            break;
        }
        if (target.exists() || target.isSymLink()) {
            move.keptAt = QDir(aside).filePath(table);
            if (!moveFile(move.target, move.keptAt, &reason)) {
                failed = QStringLiteral("Unable to move %1: %2").arg(move.target, reason);
                break;
            }
        }
        moves.append(move);
        if (!moveFile(QDir(fresh).filePath(table), move.target, &reason)) {
            failed = QStringLiteral("Unable to replace %1: %2").arg(move.target, reason);
            break;
        }
        moves.last().placed = true;
    }
    if (failed.isEmpty())
        return {};

    QStringList lost;
    for (auto it = moves.crbegin(); it != moves.crend(); ++it) {
        if (it->placed)
            QFile::remove(it->target);
        if (!it->keptAt.isEmpty() && !moveFile(it->keptAt, it->target))
            lost << it->target;
    }
    if (lost.isEmpty())
        return failure(failed);
    // The staging folder holds what could not be put back; it must not be removed.
    staging.setAutoRemove(false);
    Outcome outcome
        = failure(failed
                  + QStringLiteral(". The tables %1 could not be put back; they are kept in %2")
                        .arg(lost.join(QStringLiteral(", ")), aside));
    outcome.tablesChanged = true;
    return outcome;
}

RestorePoints::Outcome RestorePoints::remove(int record) const
{
    QString fileName;
    try {
        dbf::Table table(indexPath(), dbf::OpenMode::ReadWrite, m_session.databaseKey);
        if (!table.go(record))
            return failure(QStringLiteral("The restore point is no longer listed"));
        fileName = table.field(FileName).text().trimmed();
        table.deleteRecord();
        table.pack();
        table.close();
    } catch (const dbf::Error &error) {
        return failure(error.message());
    }
    if (plainArchiveName(fileName))
        QFile::remove(archivePath(fileName)); // a file already gone is no failure
    return {};
}
