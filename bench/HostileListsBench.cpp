/*
 * Measures how the list reader copes with files built to overwhelm it. It writes oversized CSV
 * files, workbooks whose shared strings or sheets are huge or overlong, a password zip that
 * unpacks past the list limit and an .xls whose external reader never returns. Each is read
 * through ListReadTask in readList, and the result is checked as refused or read as expected. For
 * each list it records CPU time, peak memory growth, the longest event-loop stall and, from a
 * second read cancelled early, how long the cancel takes to end. The worst figures over all lists
 * close the output.
 */
#include "HostileListsBench.h"

#include "BenchSupport.h"

#include "core/util/ZipArchive.h"
#include "words/ListReadTask.h"
#include "words/WordLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

namespace bench {

namespace {

// User plus system CPU time of the whole process in milliseconds; 1 s and 500,000 µs give 1500.
double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The outcome and costs of one readList call; wallMs covers the whole read, or only the part after
// the cancel.
struct Measured
{
    WordLists::ReadResult result;
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0; // added to the resident size while reading
    double stallMs = 0; // longest gap between the event loop's turns beyond the timer's
};

// One read through ListReadTask, the event loop turning every millisecond meanwhile; with
// `cancelAfterMs` >= 0 it is cancelled then, and wallMs is the time from the cancel to the end.
Measured readList(const QString &path, const QString &password, int cancelAfterMs = -1)
{
    Measured m;
    ListReadTask task;
    QEventLoop loop;
    // If finished is emitted during task.start() itself, done is already set and the loop is not
    // entered, since nothing would quit it afterwards.
    bool done = false;
    QObject::connect(&task, &ListReadTask::finished, &loop, [&](const WordLists::ReadResult &r) {
        m.result = r;
        done = true;
        loop.quit();
    });
    constexpr int TickMs = 1;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(TickMs);
    QElapsedTimer sinceTick;
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        // Each tick takes the time since the previous one less the 1 ms interval: a tick 7.5 ms
        // after the last records a 6.5 ms stall.
        m.stallMs = std::max(m.stallMs, double(sinceTick.nsecsElapsed()) / 1e6 - TickMs);
        sinceTick.restart();
    });
    QElapsedTimer cancelled;
    if (cancelAfterMs >= 0)
        QTimer::singleShot(cancelAfterMs, &loop, [&] {
            cancelled.start();
            task.cancel();
        });

    // The peak is reset and the resident size taken just before the read, so VmHWM afterwards
    // minus this baseline is what the read added.
    resetPeak();
    const qint64 rssBefore = statusKb("VmRSS");
    const double cpuBefore = cpuMs();
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    ticks.start();
    task.start(path, password);
    if (!done)
        loop.exec();
    ticks.stop();
    // When the read ended before the cancel timer fired, cancelled was never started and the whole
    // wall time is used.
    m.wallMs = cancelAfterMs >= 0 && cancelled.isValid() ? double(cancelled.nsecsElapsed()) / 1e6
                                                         : double(wall.nsecsElapsed()) / 1e6;
    m.cpuMs = cpuMs() - cpuBefore;
    // kB to MB: a VmHWM 20480 kB above the baseline gives 20.0.
    m.peakMb = double(statusKb("VmHWM") - rssBefore) / 1024.0;
    return m;
}

bool writeFile(const QString &path, const std::function<void(QFile &)> &fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    fill(file);
    // An error from any write made in fill shows up here; a failed open returns false before fill
    // runs.
    return file.error() == QFileDevice::NoError;
}

// A workbook of these shared strings (none when empty) and first sheet.
bool writeWorkbook(const QString &path, const QByteArray &sharedStrings, const QByteArray &sheet)
{
    ZipArchive zip;
    // Each step runs only after the previous one succeeded; with no shared strings the archive
    // holds only the sheet.
    return zip.create(path)
        && (sharedStrings.isEmpty()
            || zip.addData(QStringLiteral("xl/sharedStrings.xml"), sharedStrings))
        && zip.addData(QStringLiteral("xl/worksheets/sheet1.xml"), sheet) && zip.close();
}

bool writeAmpersandWorkbook(const QString &path, qsizetype ampersands)
{
    // One shared string of nothing but '&' characters, used by cell A1 through index 0, beside an
    // inline "b" in B1.
    return writeWorkbook(
        path, "<sst><si><t>" + QByteArray(ampersands, '&') + "</t></si></sst>",
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>)"
        R"(<c r="B1" t="inlineStr"><is><t>b</t></is></c></row></sheetData></worksheet>)");
}

// A sheet whose row `tooLongRow` has a word longer than any row of a list can be, so that the
// workbook is refused once it is read; `rows` is written between the sheet's start and that row.
QByteArray sheetRefusedAt(int tooLongRow, const QByteArray &rows = {})
{
    // The overlong word has MaxRecordCharacters + 10 'w' characters, in an inline-string cell with
    // no r attribute.
    return "<worksheet><sheetData>" + rows + "<row r=\"" + QByteArray::number(tooLongRow)
        + "\"><c t=\"inlineStr\"><is><t>" + QByteArray(WordLists::MaxRecordCharacters + 10, 'w')
        + "</t></is></c></row></sheetData></worksheet>";
}

} // namespace

int runHostileListsBench(const HostileListsBenchOptions &options, QTextStream &out,
                         QTextStream &err)
{
    // Exit code 2 marks a set-up failure, separate from the 1 of a wrong result.
    const WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    const QDir dir(work.path());
    const QString password = QStringLiteral("bench list password");
    constexpr qint64 Mb = 1024 * 1024;

    struct List
    {
        const char *name;
        QString path;
        bool refused; // what the reader must do with it
    };
    QList<List> lists;
    // A list is recorded only when its file was made; otherwise the file name goes to err and
    // false stops the chain.
    const auto add = [&](const char *name, const QString &file, bool refused, bool made) {
        if (!made) {
            err << "cannot write " << file << Qt::endl;
            return false;
        }
        lists.append({ name, dir.filePath(file), refused });
        return true;
    };
    bool made = true;
    // Because each step is made && add(...), once one file fails, the later add calls and the
    // writes in their arguments are not evaluated.
    made = made
        && add("csv_10mb_line", QStringLiteral("line.csv"), true,
               writeFile(dir.filePath(QStringLiteral("line.csv")), [](QFile &f) {
                   f.write("a,b,c,d\r\n");
                   // A header line, then a single 10 MiB line with no separator or line end.
                   f.write(QByteArray(10 * Mb, 'x'));
               }));
    made = made
        && add("csv_10mb_quoted", QStringLiteral("quoted.csv"), true,
               writeFile(dir.filePath(QStringLiteral("quoted.csv")), [](QFile &f) {
                   // A quoted field opened here stays open for 10 MiB before its closing quote.
                   f.write("a,b,c,d\r\n\"");
                   f.write(QByteArray(10 * Mb, 'x'));
                   f.write("\",b,c,d\r\n");
               }));
    made = made
        && add("csv_60mb_short_lines", QStringLiteral("short.csv"), true,
               writeFile(dir.filePath(QStringLiteral("short.csv")), [](QFile &f) {
                   QByteArray block;
                   for (int i = 0; i < 8192; ++i)
                       block += "a,b,c,d\n";
                   // The block is 8192 lines of 8 bytes, 65,536 bytes, so 960 blocks make exactly
                   // 60 MiB.
                   for (qint64 i = 0; i < 60 * Mb / block.size(); ++i)
                       f.write(block);
               }));
    made = made
        && add("csv_60mb_faulty_lines", QStringLiteral("faulty.csv"), true,
               writeFile(dir.filePath(QStringLiteral("faulty.csv")), [](QFile &f) {
                   QByteArray block;
                   for (int i = 0; i < 16384; ++i)
                       block += "a,b\n";
                   // Lines of two fields, 4 bytes each; 16,384 of them make the same 65,536-byte
                   // block, and 960 blocks give 60 MiB.
                   for (qint64 i = 0; i < 60 * Mb / block.size(); ++i)
                       f.write(block);
               }));
    made = made
        && add("csv_50000_long_rows_read", QStringLiteral("long-rows.csv"), false,
               writeFile(dir.filePath(QStringLiteral("long-rows.csv")), [](QFile &f) {
                   const QByteArray field(250, 'w');
                   const QByteArray line = field + ',' + field + ',' + field + ',' + field + "\r\n";
                   // MaxListWords lines of four 250-character fields, each 1006 bytes with its
                   // CRLF; this is the one list expected to be read, not refused.
                   for (int i = 0; i < WordLists::MaxListWords; ++i)
                       f.write(line);
               }));
    made = made
        && add("xlsx_1m_ampersands", QStringLiteral("amp1m.xlsx"), true,
               writeAmpersandWorkbook(dir.filePath(QStringLiteral("amp1m.xlsx")), 1000000));
    made = made
        && add("xlsx_4m_ampersands", QStringLiteral("amp4m.xlsx"), true,
               writeAmpersandWorkbook(dir.filePath(QStringLiteral("amp4m.xlsx")), 4000000));
    {
        // Shared strings and a sheet that unpack to more than a list may.
        const QByteArray past(WordLists::MaxZipListBytes + Mb, ' ');
        // The shared strings hold one entry followed by MaxZipListBytes + 1 MiB of spaces; the
        // sheet itself would be refused at row 1.
        made = made
            && add("xlsx_shared_strings_unpacking_past_limit", QStringLiteral("sst-bomb.xlsx"),
                   true,
                   writeWorkbook(dir.filePath(QStringLiteral("sst-bomb.xlsx")),
                                 "<sst><si><t>a</t></si>" + past + "</sst>", sheetRefusedAt(1)));
        // No shared strings; the sheet's data is the same overflowing run of spaces.
        made = made
            && add("xlsx_sheet_unpacking_past_limit", QStringLiteral("sheet-bomb.xlsx"), true,
                   writeWorkbook(dir.filePath(QStringLiteral("sheet-bomb.xlsx")), {},
                                 "<worksheet><sheetData>" + past + "</sheetData></worksheet>"));
    }
    {
        // Within the limit: four million tiny shared strings, and a sheet of a million rows
        // after those a list reads, each refused at a row that is too long.
        QByteArray strings = "<sst>";
        // 3,500,000 entries of 17 bytes each, 59.5 million bytes in all.
        for (int i = 0; i < 3500000; ++i)
            strings += "<si><t>s</t></si>";
        strings += "</sst>";
        made = made
            && add("xlsx_3m5_shared_strings", QStringLiteral("sst-many.xlsx"), true,
                   writeWorkbook(dir.filePath(QStringLiteral("sst-many.xlsx")), strings,
                                 sheetRefusedAt(2,
                                                R"(<row r="1"><c t="s"><v>3499999</v></c>)"
                                                R"(<c t="s"><v>7</v></c></row>)")));
        QByteArray rows;
        // r runs from 6000 to 1005999, 1,000,000 rows that are placed after the refused row 1 by
        // replacing the closing sheetData tag.
        for (int r = 6000; r < 1006000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
        made = made
            && add("xlsx_million_rows_left_out", QStringLiteral("rows-many.xlsx"), true,
                   writeWorkbook(
                       dir.filePath(QStringLiteral("rows-many.xlsx")), {},
                       sheetRefusedAt(1, {}).replace("</sheetData>", rows + "</sheetData>")));
    }
    {
        ZipArchive zip;
        const QString bomb = dir.filePath(QStringLiteral("bomb.zip"));
        // An encrypted zip with one list.dbf of '\0' bytes, MaxZipListBytes + 1 MiB long, under
        // the same password the reads pass.
        const bool ok = zip.create(bomb, password)
            && zip.addData(QStringLiteral("list.dbf"),
                           QByteArray(WordLists::MaxZipListBytes + Mb, '\0'))
            && zip.close();
        made = made && add("zip_list_unpacking_past_limit", QStringLiteral("bomb.zip"), true, ok);
    }
    {
        // An .xls reader that never answers.
        const QString reader = dir.filePath(QStringLiteral("hanging-reader.sh"));
        // The reader script only replaces itself with a 600-second sleep, and gets owner read,
        // write and execute permission.
        const bool ok = writeFile(reader, [](QFile &f) { f.write("#!/bin/sh\nexec sleep 600\n"); })
            && QFile::setPermissions(reader,
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script becomes the .xls reader for every read that follows, with 30,000 ms as its
        // duration, until setXlsReader({}) after the loop.
        WordLists::setXlsReader({ reader, std::chrono::milliseconds(30000) });
        made = made
            && add("xls_reader_hangs", QStringLiteral("hangs.xls"), true,
                   ok && writeFile(dir.filePath(QStringLiteral("hangs.xls")), [](QFile &f) {
                       // hangs.xls holds only these eight bytes.
                       f.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
                   }));
    }
    if (!made)
        return 2;

    // Memory growth is judged beyond this much, which a read costs whatever the list: the
    // reader's thread, the libraries' buffers, the noise of the resident size.
    constexpr double AllowanceMb = 4;
    int failures = 0;
    double worstCpu = 0, worstRatio = 0, worstMemoryRatio = 0, worstStall = 0, worstCancel = 0;
    for (const List &list : lists) {
        const QString name = QString::fromLatin1(list.name);
        const double sizeMb = double(QFileInfo(list.path).size()) / double(Mb);
        out << name << "_file_mb: " << twoDecimals(sizeMb) << Qt::endl;
        // The hanging list gets no full read, which would wait on the sleeping reader; it only
        // gets the cancelled read.
        const bool hangs = name == QLatin1String("xls_reader_hangs");
        if (!hangs) {
            const Measured read = readList(list.path, password);
            // Any fault other than None counts as a refusal, and list.refused decides whether that
            // is a failure.
            const bool refused = read.result.fault != WordLists::Fault::None;
            if (refused != list.refused) {
                err << name << ": " << (refused ? "refused" : "read") << ' ' << read.result.message
                    << Qt::endl;
                ++failures;
            }
            // A refusal prints its message cut to 90 characters, or "faulty lines" when the
            // message is empty; a read prints its word count.
            out << name << "_result: "
                << (refused ? (read.result.message.isEmpty() ? QStringLiteral("faulty lines")
                                                             : read.result.message.left(90))
                            : QStringLiteral("%1 words").arg(read.result.words.size()))
                << Qt::endl;
            out << name << "_cpu_ms: " << oneDecimal(read.cpuMs) << Qt::endl;
            out << name << "_peak_mb: " << oneDecimal(read.peakMb) << Qt::endl;
            // std::max(sizeMb, 0.001) keeps an empty file from dividing by zero.
            out << name << "_peak_to_file: " << twoDecimals(read.peakMb / std::max(sizeMb, 0.001))
                << Qt::endl;
            out << name << "_longest_stall_ms: " << oneDecimal(read.stallMs) << Qt::endl;
            // The CPU and memory worsts count only lists meant to be refused, so the long-rows
            // list is left out, though its stall counts.
            if (list.refused) {
                worstCpu = std::max(worstCpu, read.cpuMs);
                worstRatio = std::max(worstRatio, read.peakMb / std::max(sizeMb, 0.001));
                // The allowance is taken off before dividing: 9 MB of growth on a 10 MB file gives
                // (9 - 4) / 10 = 0.5, and growth under 4 MB gives 0.
                worstMemoryRatio
                    = std::max(worstMemoryRatio,
                               std::max(0.0, read.peakMb - AllowanceMb) / std::max(sizeMb, 0.001));
            }
            worstStall = std::max(worstStall, read.stallMs);
        }
        // Cancelled early, while the reader works (the hanging one after it has started).
        const Measured cancelled = readList(list.path, password, hangs ? 300 : 5);
        // The cancelled read's outcome is not checked; only its timing and stall are.
        out << name << "_cancel_ms: " << oneDecimal(cancelled.wallMs) << Qt::endl;
        out << name << "_cancelled_stall_ms: " << oneDecimal(cancelled.stallMs) << Qt::endl;
        worstCancel = std::max(worstCancel, cancelled.wallMs);
        worstStall = std::max(worstStall, cancelled.stallMs);
    }
    WordLists::setXlsReader({});
    out << "hostile_refused_worst_cpu_ms: " << oneDecimal(worstCpu) << Qt::endl;
    out << "hostile_refused_worst_peak_to_file: " << twoDecimals(worstRatio) << Qt::endl;
    out << "hostile_memory_allowance_mb: " << oneDecimal(AllowanceMb) << Qt::endl;
    out << "hostile_worst_memory_ratio: " << twoDecimals(worstMemoryRatio) << Qt::endl;
    out << "hostile_worst_event_loop_stall_ms: " << oneDecimal(worstStall) << Qt::endl;
    out << "hostile_worst_cancel_ms: " << oneDecimal(worstCancel) << Qt::endl;
    // Only mismatched outcomes fail the run; slow or large figures are reported, not judged.
    return failures == 0 ? 0 : 1;
}

} // namespace bench
