#include "maintenance/RestorePoints.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/DbfHeader.h"
#include "core/dbf/RollbackJournal.h"
#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/ZipArchive.h"
#include "core/util/ZipEntryPath.h"
#include "study/compare/CompareWords.h"
#include "words/CategoryLayout.h"
#include "words/CompanionTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace L = CategoryLayout;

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

// The layouts of the tables a data folder holds, by file name (letter case ignored); nothing
// for a name the program does not know.
std::optional<QList<dbf::FieldSpec>> knownLayout(const QString &fileName)
{
    const QString name = fileName.toLower();
    for (const L::Category &category : L::categories())
        if (name == category.fileName())
            return category.index == L::HotList ? L::hotListTable() : L::categoryTable();
    const std::pair<QString, QList<dbf::FieldSpec>> others[] = {
        { L::CatsFile, L::catsTable() },
        { L::RemovedWordsFile, L::removedWordsTable() },
        { L::ImportedListsFile, L::importedListsTable() },
        { L::NotepadFile, L::notepadTable() },
        { QStringLiteral("uwr.dbf"), CompareWords::countTableFields() },
    };
    for (const auto &[file, fields] : others)
        if (name == file)
            return fields;
    return std::nullopt;
}

std::vector<dbf::FieldLayout> layoutOf(dbf::Table &table)
{
    std::vector<dbf::FieldLayout> fields;
    for (int i = 1; i <= table.fieldCount(); ++i)
        fields.push_back(table.layout(i));
    return fields;
}

std::vector<dbf::FieldLayout> layoutOf(const QString &fileName, const QList<dbf::FieldSpec> &specs)
{
    return dbf::DbfHeader::forFields(fileName, specs).fields;
}

// Whether two layouts have the same fields: names (letter case ignored), types, widths and
// decimals, in the same order.
bool sameLayout(const std::vector<dbf::FieldLayout> &a, const std::vector<dbf::FieldLayout> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const dbf::FieldLayout &x, const dbf::FieldLayout &y) {
                          return x.name.compare(y.name, Qt::CaseInsensitive) == 0
                              && x.type == y.type && x.width == y.width && x.decimals == y.decimals;
                      });
}

QString describe(const std::vector<dbf::FieldLayout> &fields)
{
    QStringList out;
    for (const dbf::FieldLayout &f : fields)
        out << QStringLiteral("%1 %2(%3)").arg(f.name).arg(QLatin1Char(f.type)).arg(f.width);
    return out.join(QStringLiteral(", "));
}

// The stock words of a category table (not the learner's own): audio number → translation.
std::map<std::int64_t, QString> stockWords(const QString &path, const dbf::DatabaseKey &key)
{
    std::map<std::int64_t, QString> words;
    dbf::Table table(path, dbf::OpenMode::ReadOnly, key);
    if (table.fieldCount() < L::Custom)
        return words;
    for (bool more = table.first(); more; more = table.skip()) {
        const std::int64_t audio = table.field(L::AudioNo).toInt();
        if (audio > 0 && table.field(L::Custom).text().trimmed() != L::Yes)
            words.emplace(audio, table.field(L::Secondary).text().trimmed());
    }
    return words;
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
    // The folder is opened as start-up opens it, and each table's interrupted change (a
    // journal beside it) is acted on as opening the table would, so the point never holds a
    // change of several tables or of one table half made.
    QDir data(m_session.userDataFolder);
    QStringList tables;
    try {
        dbf::TableSetReplacement::finishInterrupted(m_session.userDataFolder);
        for (const QString &file :
             data.entryList({ QStringLiteral("*.dbf") }, QDir::Files | QDir::Hidden, QDir::Name))
            if (!isTimeKeepingTable(file))
                tables << file;
        for (const QString &table : tables)
            dbf::RollbackJournal::recover(data.filePath(table));
    } catch (const dbf::Error &error) {
        return failure(error.message());
    }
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
        || !zip.addData(QLatin1String(MarkerEntry),
                        markerText(m_session.primaryLanguage, m_session.learningLanguage))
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

qint64 RestorePoints::maxTableBytes()
{
    qint64 largest = 0;
    for (const QList<dbf::FieldSpec> &fields : { L::categoryTable(), L::hotListTable() }) {
        const dbf::DbfHeader header = dbf::DbfHeader::forFields(QString(), fields);
        largest
            = std::max(largest, header.headerLength + qint64(MaxWords) * header.recordLength + 1);
    }
    return largest;
}

QByteArray RestorePoints::markerText(const QString &primary, const QString &learning)
{
    return QStringLiteral("[RestorePoint]\r\nPrimary=%1\r\nLearning=%2\r\n")
        .arg(primary, learning)
        .toUtf8();
}

bool RestorePoints::parseMarker(const QByteArray &text, QString &primary, QString &learning)
{
    primary.clear();
    learning.clear();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (lines.value(0).trimmed() != u"[RestorePoint]")
        return false;
    bool hasPrimary = false;
    bool hasLearning = false;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(u"Primary", Qt::CaseInsensitive) == 0) {
            primary = value;
            hasPrimary = true;
        } else if (key.compare(u"Learning", Qt::CaseInsensitive) == 0) {
            learning = value;
            hasLearning = true;
        }
    }
    return hasPrimary && hasLearning;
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
    bool marked = false;
    for (const QString &entry : zip.entryNames()) {
        const std::optional<QString> relative = Zip::relativeEntryPath(entry);
        if (!relative || *relative != entry || entry.contains(QLatin1Char('/')))
            return failure(foreign.arg(archiveName, entry));
        if (entry.compare(QLatin1String(MarkerEntry), Qt::CaseInsensitive) == 0)
            marked = true;
        if (!isTable(entry) || isTimeKeepingTable(entry))
            continue;
        if (targets.contains(entry.toLower()))
            return failure(foreign.arg(archiveName, entry));
        targets.insert(entry.toLower());
        tables << entry;
    }
    if (tables.isEmpty())
        return failure(QStringLiteral("%1 holds no tables").arg(archiveName));

    // The pair the point belongs to, as it says itself.
    const QString thisPair
        = m_session.primaryLanguage + QStringLiteral("–") + m_session.learningLanguage;
    if (marked) {
        const std::optional<QByteArray> text = zip.read(QLatin1String(MarkerEntry), 4096);
        QString primary;
        QString learning;
        if (!text || !parseMarker(*text, primary, learning))
            return failure(QStringLiteral("%1 does not say clearly which language pair it "
                                          "belongs to")
                               .arg(archiveName));
        if (primary.compare(m_session.primaryLanguage, Qt::CaseInsensitive) != 0
            || learning.compare(m_session.learningLanguage, Qt::CaseInsensitive) != 0)
            return failure(QStringLiteral("%1 is a restore point of the %2–%3 language pair, not "
                                          "of %4")
                               .arg(archiveName, primary, learning, thisPair));
    }

    // The folder is opened as start-up opens it: a change of several tables that a crash cut
    // off is finished or dropped before the tables are compared and replaced.
    const QString data = m_session.userDataFolder;
    try {
        dbf::TableSetReplacement::finishInterrupted(data);
    } catch (const dbf::Error &error) {
        return failure(error.message());
    }

    // Each table is unpacked beside the one it replaces, checked, and then all replace theirs
    // as one change; a refusal or a failure leaves the data folder as it was.
    const qint64 limit = maxTableBytes();
    dbf::TableSetReplacement change(data);
    std::vector<std::pair<QString, QString>> unpacked; // target, new file
    try {
        for (const QString &table : tables) {
            const QString target = CaseBlindPath::resolve(data, table);
            const QFileInfo targetInfo(target);
            if (targetInfo.isDir() && !targetInfo.isSymLink())
                return failure(QStringLiteral("%1 is a folder").arg(target));
            const QString fresh = change.replace(target);
            QFile out(fresh);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return failure(QStringLiteral("Unable to write %1: %2")
                                   .arg(QDir::toNativeSeparators(target), out.errorString()));
            // What the entry unpacks to is counted as it comes: no table is larger than the
            // largest a learner can have, and none larger than its own header says.
            qint64 written = 0;
            qint64 declared = limit;
            QString tooLarge;
            QByteArray head;
            const bool read = zip.readInPieces(table, [&](const char *bytes, qint64 size) {
                if (head.size() < dbf::DbfHeader::PrefixSize) {
                    head.append(bytes,
                                qMin<qint64>(size, dbf::DbfHeader::PrefixSize - head.size()));
                    if (head.size() == dbf::DbfHeader::PrefixSize) {
                        const auto u = [&](int at) { return quint64(quint8(head[at])); };
                        const quint64 count = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
                        const quint64 headerLength = u(8) | u(9) << 8;
                        const quint64 recordLength = u(10) | u(11) << 8;
                        const quint64 claimed = headerLength + count * recordLength + 1;
                        if (claimed > quint64(limit)) {
                            tooLarge = QStringLiteral("its header claims %1 records, more than "
                                                      "the largest table a learner can have")
                                           .arg(count);
                            return false;
                        }
                        // Room for the records of an append that a crash cut off before the
                        // header counted them.
                        declared = std::min(limit, qint64(claimed) + (2 << 20));
                    }
                }
                written += size;
                if (written > declared) {
                    tooLarge = QStringLiteral("it unpacks to more than %1 bytes").arg(declared);
                    return false;
                }
                if (out.write(bytes, size) != size) {
                    tooLarge = out.errorString();
                    return false;
                }
                return true;
            });
            out.close();
            if (!tooLarge.isEmpty())
                return failure(QStringLiteral("%1 in %2 is no table of a restore point: %3")
                                   .arg(table, archiveName, tooLarge));
            if (!read)
                return failure(zip.errorString());
            unpacked.emplace_back(target, fresh);
        }
        zip.close();

        bool identified = false;
        int agree = 0;
        int differ = 0;
        for (const auto &[target, fresh] : unpacked) {
            const QString table = QFileInfo(target).fileName();
            std::vector<dbf::FieldLayout> layout;
            try {
                dbf::Table check(fresh, dbf::OpenMode::ReadOnly, m_session.databaseKey);
                for (bool more = check.first(); more; more = check.skip()) { }
                layout = layoutOf(check);
            } catch (const dbf::Error &error) {
                return failure(QStringLiteral("%1 in %2 cannot be used: %3")
                                   .arg(table, archiveName, error.detail()));
            }
            // The layout of the table it replaces; of the program's own table of that name
            // when there is none, or it cannot be read.
            std::optional<std::vector<dbf::FieldLayout>> wanted;
            if (QFileInfo(target).isFile()) {
                try {
                    dbf::Table current(target, dbf::OpenMode::ReadOnly, m_session.databaseKey);
                    wanted = layoutOf(current);
                } catch (const dbf::Error &) { }
            }
            if (!wanted) {
                if (const auto known = knownLayout(table))
                    wanted = layoutOf(table, *known);
            }
            if (!wanted)
                return failure(QStringLiteral("%1 in %2 is no table of this language pair")
                                   .arg(table, archiveName));
            if (!sameLayout(layout, *wanted))
                return failure(QStringLiteral("%1 in %2 is not laid out as the table it would "
                                              "replace: it has the fields %3 where %4 are needed")
                                   .arg(table, archiveName, describe(layout), describe(*wanted)));

            // A point that does not say which pair it belongs to (made by an earlier version)
            // must show it by its stock words: the same audio number stands for the same word
            // in the table it replaces.
            const L::Category *category = L::byTag(QFileInfo(table).completeBaseName());
            if (!marked && category && category->isStock() && QFileInfo(target).isFile()) {
                try {
                    const auto ours = stockWords(target, m_session.databaseKey);
                    for (const auto &[audio, word] : stockWords(fresh, m_session.databaseKey)) {
                        const auto it = ours.find(audio);
                        if (it != ours.end())
                            ++(it->second == word ? agree : differ);
                    }
                } catch (const dbf::Error &) { }
            }
        }
        identified = marked || agree > differ;
        if (!identified)
            return failure(QStringLiteral("%1 does not say which language pair it belongs to, "
                                          "and its words are not those of %2")
                               .arg(archiveName, thisPair));
        change.commit();
    } catch (const dbf::Error &error) {
        const dbf::Error named = change.aboutTarget(error);
        if (!change.isMade())
            return failure(named.message());
        Outcome outcome = failure(
            named.message()
            + QStringLiteral(". The restore is finished the next time Glossarion starts"));
        outcome.tablesChanged = true;
        return outcome;
    }
    return {};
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
