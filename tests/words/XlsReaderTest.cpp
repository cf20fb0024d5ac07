/*
 * Tests the spreadsheet reading path in two parts. The first is the text reply an external reader
 * process sends: a header, rows with a row number, four cell byte sizes and the cell bytes, then
 * an end count, or a broken marker. The second is how readXls, readSpreadsheet and ListReadTask
 * turn a reader's behaviour into a ReadResult fault and message. A fake reader acts on the first
 * line of the workbook it is given and can crash, exit, flood, reply, or hang. The tests check
 * refused replies, timeouts, cancellation from another thread, and that the reader processes are
 * ended. setXlsReader changes a setting that outlives a test, so the fixture resets it when it is
 * destroyed.
 */
#include "words/ListReadTask.h"
#include "words/WordLists.h"
#include "words/XlsReply.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "words/ListFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

using namespace WordLists;

namespace {

// Pads a row to four cells, leaving those not given empty.
std::array<QString, 4> cells(const char *a, const char *b = "", const char *c = "",
                             const char *d = "")
{
    return { QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c),
             QString::fromUtf8(d) };
}

} // namespace

TEST(XlsReply, RowsGoThroughAsSent)
{
    // A cell may begin with U+FEFF (a zero-width no-break space): it is text, not a byte order
    // mark.
    const std::array<QString, 4> feff {
        QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF"), {}, {}
    };
    // Row numbers may skip, as with 1, 7 and 9, and end(3) gives the number of rows sent. The
    // first row carries non-ASCII text, a comma and a newline inside a cell.
    const QByteArray reply = XlsReply::header() + XlsReply::row(1, cells("año", "year", "", "ñ,\n"))
        + XlsReply::row(7, cells("", "", "", "x")) + XlsReply::row(9, feff) + XlsReply::end(3);
    const auto parsed = XlsReply::parse(reply);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->workbook);
    // The rows keep the numbers sent, and the gaps are not filled in.
    ASSERT_EQ(parsed->rows.keys(), (QList<int> { 1, 7, 9 }));
    EXPECT_EQ(parsed->rows[1], cells("año", "year", "", "ñ,\n"));
    EXPECT_EQ(parsed->rows[7], cells("", "", "", "x"));
    EXPECT_EQ(parsed->rows[9], feff);

    // A broken reply still parses, but with workbook false, which tells a workbook the reader
    // could not open apart from a reply that makes no sense.
    const auto broken = XlsReply::parse(XlsReply::broken());
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->workbook);
    // A header followed by end(0) is a valid workbook with no rows.
    const auto empty = XlsReply::parse(XlsReply::header() + XlsReply::end(0));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->workbook && empty->rows.isEmpty());
}

TEST(XlsReply, AnythingElseIsRefused)
{
    const QByteArray h = XlsReply::header();
    const QByteArray good = XlsReply::row(2, cells("a", "b"));
    // In the raw rows below, "row 1 1 0 0 0\na" means row 1 with a one-byte first cell "a" and
    // three empty cells. The refused cases break that shape with wrong sizes, bad numbers, rows
    // out of the range 1 to 65536, or invalid bytes.
    const struct
    {
        const char *what;
        QByteArray reply;
    } cases[] = {
        { "nothing", QByteArray() },
        { "no header", good + XlsReply::end(1) },
        { "another version", "glossarion-xls 2\n" + XlsReply::end(0) },
        { "no end", h + good },
        { "bytes after the end", h + good + XlsReply::end(1) + "x" },
        { "bytes after broken", XlsReply::broken() + "row 1 1 0 0 0\na" },
        { "a wrong count", h + good + XlsReply::end(2) },
        { "rows not ascending", h + good + XlsReply::row(2, cells("c")) + XlsReply::end(2) },
        { "row 0", h + XlsReply::row(0, cells("a")) + XlsReply::end(1) },
        { "a row past the sheet", h + XlsReply::row(65537, cells("a")) + XlsReply::end(1) },
        { "a row without text", h + XlsReply::row(1, cells("")) + XlsReply::end(1) },
        { "a cell past the reply", h + "row 1 9 0 0 0\nab" + XlsReply::end(1) },
        { "a cell too long", h + "row 1 98302 0 0 0\n" + QByteArray(98302, 'a') + "end 1\n" },
        { "a leading zero", h + "row 01 1 0 0 0\na" + XlsReply::end(1) },
        { "a sign", h + "row +1 1 0 0 0\na" + XlsReply::end(1) },
        { "a doubled blank", h + "row 1  1 0 0 0\na" + XlsReply::end(1) },
        { "three sizes", h + "row 1 1 0 0\na" + XlsReply::end(1) },
        { "a huge number", h + "row 99999999999999999999 1 0 0 0\na" + XlsReply::end(1) },
        { "broken UTF-8", h + "row 1 2 0 0 0\n\xC3(" + XlsReply::end(1) },
        { "a NUL", h + QByteArray("row 1 2 0 0 0\na\0", 16) + XlsReply::end(1) },
        { "an unknown line", h + "rows 1\n" + XlsReply::end(0) },
    };
    // Every case must parse to no value, and the label says which one failed.
    for (const auto &c : cases)
        EXPECT_FALSE(XlsReply::parse(c.reply)) << c.what;
}

class XlsReaderTest : public ::testing::Test
{
protected:
    // Resets the reader so that a later test never inherits the fake or its timeout.
    ~XlsReaderTest() override { setXlsReader({}); }

    // A workbook for the fake reader, which does what its first line says.
    ReadResult readWithFake(const QByteArray &command, std::chrono::milliseconds timeout)
    {
        // The fake reader reads its command from the workbook written below, with the given
        // timeout.
        setXlsReader({ QStringLiteral(XLS_READER_FAKE), timeout });
        const QString path = dir.file(QStringLiteral("list.xls"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(command);
        file.close();
        return readXls(path);
    }

    TempDir dir;
};

// The workbook that threw FreeXL 1.0.6 off (a read before a buffer on the stack): its reader
// process may end in any way, the program reports the file.
TEST_F(XlsReaderTest, DamagedWorkbookIsReportedByName)
{
    // This uses the real reader against a stored damaged workbook.
    setXlsReader({ QStringLiteral(GLOSSARION_XLS_READER) });
    const QString path = dir.file(QStringLiteral("damaged.xls"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WORDS_TEST_DATA "/damaged.xls"), path));
    const ReadResult result = readSpreadsheet(path);
    // However the reader process ends, the result is Unreadable, with a message that names only
    // the file.
    EXPECT_EQ(result.fault, Fault::Unreadable);
    EXPECT_EQ(
        result.message,
        QStringLiteral("damaged.xls is not a spreadsheet that can be read. Unable to import"));
    EXPECT_TRUE(result.words.isEmpty());
}

TEST_F(XlsReaderTest, AReaderThatFailsGivesAMessageNotAWait)
{
    const QString broken
        = QStringLiteral("list.xls is not a spreadsheet that can be read. Unable to import");
    // A timeout far beyond what the readers take on a busy machine, but for the one that hangs.
    const std::chrono::milliseconds ample(60000), short_(1500);
    const struct
    {
        const char *command;
        std::chrono::milliseconds timeout;
        QString message;
    } cases[] = {
        { "crash", ample, broken },
        { "exit 1", ample, broken },
        { "flood", ample, broken },
        { "reply\nglossarion-xls 1\nrow 1 1 1 0 0\nab", ample, broken },
        { "reply\nglossarion-xls 1\nbroken\n", ample, broken },
        { "hang", short_, QStringLiteral("list.xls took too long to read. Unable to import") },
    };
    // The fourth and fifth commands make the fake send a reply with no end line, and a broken
    // reply. Both count as unreadable, like a crash or a nonzero exit.
    for (const auto &c : cases) {
        QElapsedTimer clock;
        clock.start();
        const ReadResult result = readWithFake(c.command, c.timeout);
        EXPECT_EQ(result.fault, Fault::Unreadable) << c.command;
        EXPECT_EQ(result.message, c.message) << c.command;
        if (c.timeout == short_) {
            // 20000 ms is well above the 1500 ms timeout, but far below waiting for a reader that
            // never ends.
            EXPECT_LT(clock.elapsed(), 20000) << "the hanging reader is stopped";
        }
    }

    // The same reply with end(1) added is accepted. Row 1's sizes 1 1 0 0 split "ab" into the
    // primary "a" and the secondary "b".
    const ReadResult good = readWithFake(
        "reply\nglossarion-xls 1\nrow 1 1 1 0 0\nab" + XlsReply::end(1), std::chrono::seconds(10));
    ASSERT_TRUE(good.ok()) << good.message.toStdString();
    ASSERT_EQ(good.words.size(), 1);
    EXPECT_EQ(good.words[0].primary, QStringLiteral("a"));
    EXPECT_EQ(good.words[0].secondary, QStringLiteral("b"));
}

// Reading on a thread of its own: the words come back on the thread that asked; a cancelled read
// ends even a reader that hangs, and its process with it.
TEST_F(XlsReaderTest, AListReadOnAThreadComesBackOrIsCancelled)
{
    // Starts a read, checks that a second start is refused while it runs, optionally cancels it,
    // then waits for finished and checks the result arrived on the calling thread.
    const auto run = [](ListReadTask &task, const QString &path, bool cancel) {
        std::optional<ReadResult> result;
        QThread *receivedOn = nullptr;
        // The context object belongs to the test thread, so Qt delivers the finished signal there.
        // qWaitFor runs the event loop so that delivery can happen.
        QObject context;
        QObject::connect(&task, &ListReadTask::finished, &context, [&](const ReadResult &r) {
            result = r;
            receivedOn = QThread::currentThread();
        });
        EXPECT_TRUE(task.start(path, QString()));
        EXPECT_FALSE(task.start(path, QString())) << "one read at a time";
        if (cancel) {
            // The reader is under way once it has written its process id.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path + ".pid"); }, 20000));
            task.cancel();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        EXPECT_EQ(receivedOn, QThread::currentThread());
        EXPECT_FALSE(task.isRunning());
        // If finished never came, an empty result is returned so the failures above are reported
        // rather than the test crashing.
        return result.value_or(ReadResult {});
    };

    const QString csv = dir.file(QStringLiteral("list.csv"));
    // A CSV list goes through the same task without using the spreadsheet reader.
    TestFiles::write(csv, "dog,perro,-,-\r\n");
    ListReadTask task;
    const ReadResult read = run(task, csv, false);
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    EXPECT_EQ(read.words.size(), 1);

    // A five-minute timeout means only the cancel can end this hang within the 20-second wait.
    setXlsReader({ QStringLiteral(XLS_READER_FAKE), std::chrono::minutes(5) });
    const QString hangs = dir.file(QStringLiteral("hangs.xls"));
    // The file carries the fake's hang command, so the reader runs until it is stopped.
    TestFiles::write(hangs, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1hang");
    const ReadResult stopped = run(task, hangs, true);
    EXPECT_EQ(stopped.fault, Fault::Cancelled);
    EXPECT_TRUE(stopped.words.isEmpty());
    const QByteArray pid = TestFiles::read(hangs + ".pid");
    ASSERT_FALSE(pid.isEmpty());
    // The reader wrote its process id to the pid file. A missing /proc entry for that id shows the
    // process is gone.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)))
        << "the reader process was ended";

    // A task destroyed while its reader hangs stops it too.
    QFile::remove(hangs + ".pid");
    {
        // The pid file was removed first, so the one waited for here comes from this task's own
        // reader.
        ListReadTask leaving;
        ASSERT_TRUE(leaving.start(hangs, QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(hangs + ".pid"); }, 20000));
    }
    // The task's destructor, at the end of the block above, must have ended this second reader as
    // well.
    const QByteArray second = TestFiles::read(hangs + ".pid");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(second)));
}

TEST_F(XlsReaderTest, AMissingReaderIsNamed)
{
    // The reader path points to a file that does not exist, so the process cannot start.
    setXlsReader({ dir.file(QStringLiteral("no-such-reader")) });
    ListFiles::writeXls(dir.file(QStringLiteral("a.xls")),
                        { { QStringLiteral("a"), QStringLiteral("b") } });
    const ReadResult result = readXls(dir.file(QStringLiteral("a.xls")));
    EXPECT_EQ(result.fault, Fault::Unreadable);
    // This failure names the reader in its message instead of using the unreadable-spreadsheet
    // wording.
    EXPECT_TRUE(
        result.message.startsWith(QStringLiteral("Unable to read a.xls: the spreadsheet reader ")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("no-such-reader")));
}
