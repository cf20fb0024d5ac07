// libFuzzer target for the restore-point reader: the input is a restore point's archive. It is
// restored into a data folder holding two tables and the timekeeping table. A refused archive
// must leave every file of the data folder as it was and write nothing outside it; an accepted
// one must leave only tables that open with the installation's key, and the timekeeping table
// untouched. Anything else is a crash for the fuzzer to report.
//
// The seeds were written by the program with FuzzKeyText as the database key and FuzzPassword
// as the archive password, so mutations reach the extraction and the table checks; the marked
// ones (marked, foreign_pair, bomb, lying_size) carry an English–Spanish or English–French marker
// and the same tables unprotected: a point of this pair, one of another pair, and an entry that
// unpacks to megabytes past what its header declares (lying_size also states 1,000 bytes as its
// unpacked size).
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "maintenance/RestorePoints.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString FuzzKeyText = QStringLiteral("the key of the fuzzer's encrypted seeds");
const QString FuzzPassword = QStringLiteral("the fuzzer's archive password");

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "restore_fuzz: %s\n", what);
        std::abort();
    }
}

QString workDirTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/restore_fuzz-XXXXXX");
}

struct World
{
    World()
        : dir(workDirTemplate())
    {
        check(dir.isValid(), "cannot create a temporary folder");
        session.userDataFolder = dir.filePath(QStringLiteral("data"));
        session.databaseKey = dbf::DatabaseKey::fromText(FuzzKeyText);
        session.archivePassword = FuzzPassword;
        session.primaryLanguage = QStringLiteral("English");
        session.learningLanguage = QStringLiteral("Spanish");
        QDir().mkpath(session.userDataFolder + QStringLiteral("/backups"));
        // The tables have the layouts of the seeds' tables, so that a seed's tables can replace
        // them.
        const QList<dbf::FieldSpec> food = { { QStringLiteral("WORD"), 'W', 20 },
                                             { QStringLiteral("ID"), 'I', 4 },
                                             { QStringLiteral("SEEN"), 'L', 1 } };
        const QList<dbf::FieldSpec> verbs = {
            { QStringLiteral("NAME"), 'C', 20 },    { QStringLiteral("COUNT"), 'N', 6 },
            { QStringLiteral("PRICE"), 'N', 8, 2 }, { QStringLiteral("WHEN"), 'D', 8 },
            { QStringLiteral("FLAG"), 'L', 1 },     { QStringLiteral("NUMBER"), 'I', 4 },
            { QStringLiteral("WORD"), 'W', 300 },   { QStringLiteral("NOTE"), 'C', 280 },
            { QStringLiteral("RATE"), 'F', 10, 3 },
        };
        const QList<dbf::FieldSpec> tk
            = { { QStringLiteral("Primary"), 'C', 20 }, { QStringLiteral("Banked"), 'C', 3 } };
        for (const char *name : { "food.dbf", "verbs.dbf", "tk.dbf" }) {
            const QString file = QLatin1String(name);
            dbf::Table table = dbf::Table::create(session.userDataFolder + QLatin1Char('/') + file,
                                                  file == u"food.dbf"        ? food
                                                      : file == u"verbs.dbf" ? verbs
                                                                             : tk,
                                                  session.databaseKey);
            table.appendStart();
            table.field(1).assign(QLatin1String(name));
            table.append();
        }
        original = snapshot(dir.path());
    }

    // Every file below `folder` but the archive, with its bytes.
    static QMap<QString, QByteArray> snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral(".gsb")))
                continue;
            QFile file(path);
            files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
        }
        return files;
    }

    void reset()
    {
        QDir(session.userDataFolder).removeRecursively();
        QDir().mkpath(session.userDataFolder + QStringLiteral("/backups"));
        for (auto it = original.cbegin(); it != original.cend(); ++it) {
            QDir().mkpath(QFileInfo(it.key()).path());
            QFile file(it.key());
            check(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size(),
                  "cannot restore the data folder");
        }
    }

    QTemporaryDir dir;
    Session session;
    QMap<QString, QByteArray> original;
};

World &world()
{
    static World w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    World &w = world();
    const QString archive = w.session.userDataFolder + QStringLiteral("/backups/1.gsb");
    {
        QFile file(archive);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
              "cannot write the input");
    }

    const RestorePoints::Outcome restored = RestorePoints(w.session).restoreArchive(archive);
    const QMap<QString, QByteArray> after = World::snapshot(w.dir.path());
    if (!restored.ok) {
        check(!restored.error.isEmpty(), "a refusal without a reason");
        check(!restored.tablesChanged, "a refusal that could not put the tables back");
        check(after == w.original, "a refused archive changed the files");
    } else {
        const QString tk = w.session.userDataFolder + QStringLiteral("/tk.dbf");
        check(after.value(tk) == w.original.value(tk), "the timekeeping table changed");
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            check(QFileInfo(it.key()).path() == w.session.userDataFolder,
                  "a file was written outside the data folder");
            try {
                dbf::Table table(it.key(), dbf::OpenMode::ReadOnly, w.session.databaseKey);
                for (bool more = table.first(); more; more = table.skip()) { }
            } catch (const dbf::Error &) {
                check(false, "a restored table does not open");
            }
        }
        w.reset();
    }
    return 0;
}
