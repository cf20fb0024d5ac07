/*
 * Checks the error log's line format and file handling, and the simpler trace file. ErrorLog takes
 * a path and a clock function, so the tests inject a fixed time. logError and defaultPath use the
 * shared data folder, which is redirected here through XDG_DATA_HOME. trace writes plain lines to
 * debug.txt in the program folder, and writes nothing when no folder is set.
 */
#include "core/util/ErrorLog.h"
#include "core/session/Session.h"
#include "core/util/Trace.h"

#include "core/util/EnvOverride.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A fixed moment, so the date and time fields written to the log are predictable.
const QDateTime FixedTime(QDate(2009, 9, 20), QTime(13, 45, 12));

TEST(ErrorLogTest, WritesCodeDateTimeUserAndTextEndedByCrLfCreatingTheLog)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("Glossarion/gserrors.txt"));
    // The log's parent folder does not exist yet; append must create it along with the file.
    const ErrorLog log(path, [] { return FixedTime; });

    ASSERT_TRUE(log.append(26, QStringLiteral("Learner"),
                           QStringLiteral("Sound file /a/f1.mp3 not found")));
    // The second user name contains a non-ASCII letter, which the file stores as UTF-8.
    ASSERT_TRUE(log.append(7, QStringLiteral("Zoë"), QStringLiteral("second")));

    EXPECT_EQ(
        TestFiles::read(path, "<missing>"),
        QByteArray("26,#2009-09-20#,#13:45:12#,\"Learner\",\"Sound file /a/f1.mp3 not found\"\r\n"
                   "7,#2009-09-20#,#13:45:12#,\"Zo\xc3\xab\",\"second\"\r\n"));
}

TEST(ErrorLogTest, QuotesAreDoubledAndLineBreaksKeepOneLinePerEntry)
{
    // Embedded quotes are doubled, and each line break, CRLF or a lone LF, becomes one space, so
    // an entry never spans lines.
    const QString line = ErrorLog::formatLine(3, FixedTime, QStringLiteral("A \"B\""),
                                              QStringLiteral("say \"hi\"\r\nthen\nbye"));
    EXPECT_EQ(line,
              QStringLiteral(
                  "3,#2009-09-20#,#13:45:12#,\"A \"\"B\"\"\",\"say \"\"hi\"\" then bye\"\r\n"));
}

TEST(ErrorLogTest, LogErrorWritesToTheSharedDataFolderWithTheSessionUser)
{
    TempDir dir;
    // Points the shared data folder at the temporary folder for the scope of this test.
    EnvOverride data("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    Session session;
    session.userName = QStringLiteral("Learner");

    EXPECT_EQ(ErrorLog::defaultPath(), dir.file(QStringLiteral("Glossarion/gserrors.txt")));
    ASSERT_TRUE(logError(session, 26, QStringLiteral("missing")));

    const QString line = QString::fromUtf8(TestFiles::read(ErrorLog::defaultPath(), "<missing>"));
    // The real clock is used here, so only the shape of the date and time is checked.
    static const QRegularExpression shape(QStringLiteral(
        "^26,#\\d{4}-\\d\\d-\\d\\d#,#\\d\\d:\\d\\d:\\d\\d#,\"Learner\",\"missing\"\r\n$"));
    EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
}

TEST(ErrorLogTest, UnwritableLogReportsFalse)
{
    TempDir dir;
    // A plain file stands where a folder is needed, so the log's parent folders cannot be created.
    QFile blocker(dir.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ErrorLog log(dir.file(QStringLiteral("file/Glossarion/gserrors.txt")),
                       [] { return FixedTime; });
    EXPECT_FALSE(log.append(1, QStringLiteral("u"), QStringLiteral("t")));
}

TEST(TraceTest, AppendsLinesToDebugTxtInTheProgramFolder)
{
    TempDir dir;
    Session session;
    session.programFolder = dir.path();

    ASSERT_TRUE(trace(session, QStringLiteral("t1")));
    ASSERT_TRUE(trace(session, QStringLiteral("Update database failed")));
    // Trace lines end with LF only, unlike the CRLF that ends error log lines.
    EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("debug.txt")), "<missing>"),
              QByteArray("t1\nUpdate database failed\n"));
}

TEST(TraceTest, WithoutProgramFolderNothingIsWritten)
{
    TempDir dir;
    Session session;
    EXPECT_FALSE(trace(session, QStringLiteral("t1")));
    // appendTrace also returns false for a folder that does not exist, and creates nothing, as the
    // empty folder check confirms.
    EXPECT_FALSE(appendTrace(dir.file(QStringLiteral("missing")), QStringLiteral("t1")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
