/*
 * Fills a data folder with the category tables and the cats, removed words, imported lists and tk
 * tables. It then times the program's restore points against the zip and unzip command-line tools
 * on the same files with the same password. A first restore point is created untimed, so every
 * timed round overwrites point 1 and restores from it, and unzip extracts that same archive. A
 * hand-built archive whose food.dbf claims 50,000 records and runs past
 * RestorePoints::maxTableBytes() is then given to restoreArchive, which must refuse it. Timings,
 * sizes and ratios are printed as "name: value" lines.
 */
#include "RestoreBench.h"

#include "BenchSupport.h"
#include "RecountBench.h"

#include "core/dbf/DbfHeader.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/ZipArchive.h"
#include "maintenance/RestorePoints.h"
#include "words/CompanionTables.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace bench {

namespace {

namespace L = CategoryLayout;

const QString Password = QStringLiteral("benchmark archive password");

// Runs an external tool to completion with no timeout. It counts as failed if it fails to start or
// finish, crashes or exits with a nonzero code, and then its standard error is copied to err.
bool run(const QString &program, const QStringList &arguments, QTextStream &err)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        err << program << " failed: " << process.readAllStandardError() << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int runRestoreBench(const RestoreBenchOptions &options, QTextStream &out, QTextStream &err)
{
    // Both tools are checked before anything is written, so a missing reference tool ends the run
    // with exit code 2 and no data folder built.
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        err << "the reference needs zip and unzip" << Qt::endl;
        return 2;
    }
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;

    Session session;
    session.userDataFolder = QDir(work.path()).filePath(QStringLiteral("data"));
    // The restore points and the zip reference use the same password, so both sides do the same
    // encryption work.
    session.archivePassword = Password;
    QDir().mkpath(session.userDataFolder);
    const QDir data(session.userDataFolder);

    err << "creating a data folder of 18 tables of " << options.records << " words in "
        << data.path() << Qt::endl;
    for (const L::Category &category : L::categories())
        fillCategoryTable(data.filePath(category.fileName()), category, options.records,
                          session.databaseKey);
    {
        // The braces end the Table's lifetime before the folder's files are listed and archived;
        // both columns receive the category tag.
        dbf::Table cats = dbf::Table::create(
            data.filePath(QStringLiteral("cats.dbf")),
            { { QStringLiteral("Category"), 'C', 40 }, { QStringLiteral("Title"), 'W', 80 } },
            session.databaseKey);
        for (const L::Category &category : L::categories()) {
            cats.appendStart();
            cats.field(1).assign(category.tag);
            cats.field(2).assign(category.tag);
            cats.append();
        }
    }
    // Each append goes through a fresh RemovedWordsTable over the same session, giving 200 rows
    // numbered 0 to 199.
    for (int n = 0; n < 200; ++n)
        RemovedWordsTable(session).append(QStringLiteral("removed %1").arg(n),
                                          QStringLiteral("quitado %1").arg(n));
    ImportedListsTable(session).append(QStringLiteral("list.csv"), QStringLiteral("2024-03-21"));
    {
        dbf::Table tk = dbf::Table::create(
            data.filePath(QStringLiteral("tk.dbf")),
            { { QStringLiteral("Date"), 'C', 15 }, { QStringLiteral("Time"), 'C', 10 } },
            session.databaseKey);
        // One row per day for 365 consecutive days; the Time column holds day * 60, so day 3
        // stores "180".
        for (int day = 0; day < 365; ++day) {
            tk.appendStart();
            tk.field(1).assign(QDate(2024, 1, 1).addDays(day).toString(Qt::ISODate));
            tk.field(2).assign(QString::number(day * 60));
            tk.append();
        }
    }
    QStringList tables;
    qint64 bytes = 0;
    // The reference list and the byte total cover every .dbf file except tk.dbf, which is matched
    // without regard to case.
    for (const QString &name : data.entryList({ QStringLiteral("*.dbf") }, QDir::Files)) {
        if (name.compare(QStringLiteral("tk.dbf"), Qt::CaseInsensitive) == 0)
            continue;
        tables << data.filePath(name);
        bytes += QFileInfo(data.filePath(name)).size();
    }

    const RestorePoints points(session);
    // The untimed create makes point 1 exist, and the timed rounds overwrite it. Repeating
    // therefore never adds points, and made keeps only the last round's outcome.
    RestorePoints::Outcome made = points.create(QStringLiteral("benchmark"), QDate::currentDate());
    if (!made.ok) {
        err << made.error << Qt::endl;
        return 1;
    }
    const double createMs
        = bestMs(options.rounds, [&] { made = points.overwrite(1, QDate::currentDate()); });
    const QString reference = QDir(work.path()).filePath(QStringLiteral("reference.zip"));
    bool referenceOk = true;
    const double zipMs = bestMs(options.rounds, [&] {
        // The old reference is removed each round because zip adds to an existing archive instead
        // of starting a new one. After one failed run, the && skips the tool in later rounds.
        QFile::remove(reference);
        referenceOk = referenceOk
            && run(QStringLiteral("zip"),
                   QStringList { QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"),
                                 Password, reference }
                       + tables,
                   err);
    });

    RestorePoints::Outcome restored;
    const double restoreMs = bestMs(options.rounds, [&] { restored = points.restore(1); });
    const QString unpacked = QDir(work.path()).filePath(QStringLiteral("unpacked"));
    // unzip extracts the restore point's own archive, with -o so that later rounds overwrite
    // without asking.
    const double unzipMs = bestMs(options.rounds, [&] {
        referenceOk = referenceOk
            && run(QStringLiteral("unzip"),
                   { QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-P"), Password,
                     points.archivePath(QStringLiteral("1.gsb")), QStringLiteral("-d"), unpacked },
                   err);
    });
    // This is checked only after timing, because each round replaces made and restored; the
    // message reported is that of whichever failed, creation first.
    if (!made.ok || !restored.ok) {
        err << (made.ok ? restored.error : made.error) << Qt::endl;
        return 1;
    }
    if (!referenceOk)
        return 2;

    // A bomb: food.dbf with a header of the category table's layout that claims 50,000 words,
    // its bytes going on 16 MB past the largest table a learner can have.
    const QString bombPath = points.archivePath(QStringLiteral("bomb.gsb"));
    {
        // 16 << 20 adds 16,777,216 zero bytes beyond the largest table size allowed.
        QByteArray bomb(RestorePoints::maxTableBytes() + (16 << 20), '\0');
        QByteArray header = dbf::DbfHeader::forFields(QString(), L::categoryTable()).toBytes();
        // Bytes 4 to 7 of a dBASE header hold the record count, least significant byte first:
        // 50,000 is 0xC350, written as 0x50, 0xC3, 0x00, 0x00.
        for (int i = 0; i < 4; ++i)
            header[4 + i] = char((50000u >> (8 * i)) & 0xFF);
        bomb.replace(0, header.size(), header);
        ZipArchive zip;
        // The archive carries the same marker entry that a restore point for this session's
        // languages has, next to the oversized food.dbf; any failing call ends the run with the
        // archive's error.
        if (!zip.create(bombPath, Password)
            || !zip.addData(
                QLatin1String(RestorePoints::MarkerEntry),
                RestorePoints::markerText(session.primaryLanguage, session.learningLanguage))
            || !zip.addData(QStringLiteral("food.dbf"), bomb) || !zip.close()) {
            err << zip.errorString() << Qt::endl;
            return 1;
        }
    }
    RestorePoints::Outcome bombed;
    // Every round must fail; a restore that succeeds ends the run with exit code 1.
    const double bombMs = bestMs(options.rounds, [&] { bombed = points.restoreArchive(bombPath); });
    if (bombed.ok) {
        err << "the bomb was restored" << Qt::endl;
        return 1;
    }

    // Both ratios are the program's time over the tool's time, so 1.20 means 20 percent slower
    // than the reference; the goals printed beside them are not checked here.
    const double createRatio = createMs / zipMs;
    const double restoreRatio = restoreMs / unzipMs;
    out << "tables: " << tables.size() << Qt::endl;
    out << "table bytes: " << bytes << Qt::endl;
    out << "archive bytes: " << QFileInfo(points.archivePath(QStringLiteral("1.gsb"))).size()
        << Qt::endl;
    out << "reference archive bytes: " << QFileInfo(reference).size() << Qt::endl;
    out << "create restore point ms: " << oneDecimal(createMs) << Qt::endl;
    out << "zip -q -j -P ms: " << oneDecimal(zipMs) << Qt::endl;
    out << "create ratio: " << twoDecimals(createRatio) << " (goal <= 1.50)" << Qt::endl;
    out << "restore ms: " << oneDecimal(restoreMs) << Qt::endl;
    out << "unzip -q -o -P ms: " << oneDecimal(unzipMs) << Qt::endl;
    out << "restore ratio: " << twoDecimals(restoreRatio) << " (goal <= 2.00)" << Qt::endl;
    out << "bomb archive bytes: " << QFileInfo(bombPath).size() << Qt::endl;
    out << "bomb refused ms: " << oneDecimal(bombMs) << " (goal < 1000)" << Qt::endl;
    return 0;
}

} // namespace bench
