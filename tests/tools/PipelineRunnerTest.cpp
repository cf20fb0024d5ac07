/*
 * Tests for the demo build's command pipelines. PipelineRunner runs each Pipeline's commands in
 * turn, with {work} replaced by a scratch folder and {out} by the step's output, and moves the
 * result to the target. The second constructor argument limits how many pipelines run together.
 * MediaJobs merges jobs with identical commands, keeps their results in a cache folder across
 * instances, and throws BuildError on failure.
 */
#include "make-demo/PipelineRunner.h"
#include "make-demo/BuildError.h"
#include "make-demo/MediaJobs.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// A Command is program, arguments and bytes fed to its standard input.
Command shell(const QString &script, const QByteArray &input = {})
{
    return { QStringLiteral("sh"), { QStringLiteral("-c"), script }, input };
}

TEST(PipelineRunnerTest, StepsRunInTurnAndEveryOutputArrivesWhole)
{
    TempDir dir;
    QList<Pipeline> pipelines;
    for (int n = 1; n <= 6; ++n) {
        // The first step reads its input into the scratch folder, the second makes the output
        // from it.
        pipelines.append(
            { { shell(QStringLiteral("cat > {work}/a.txt; sleep 0.05"), QByteArray::number(n)),
                shell(QStringLiteral("tr 0-9 a-j < {work}/a.txt > {out}")) },
              QStringLiteral(".txt"),
              dir.file(QStringLiteral("out/%1.txt").arg(n)) });
    }
    PipelineRunner runner(dir.path(), 3);
    EXPECT_EQ(runner.run(pipelines), QString());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("out/%1.txt").arg(n)), "<missing>"),
                  QByteArray(1, char('a' + n)));
    // The scratch folders are gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList { QStringLiteral("out") });
}

TEST(PipelineRunnerTest, FailureStopsTheRunAndNamesTheCommand)
{
    TempDir dir;
    const struct
    {
        Command failing;
        const char *reported;
    } cases[] = {
        { shell(QStringLiteral("echo no voice for xx >&2; exit 3")), "no voice for xx" },
        { { QStringLiteral("no-such-program-here"), {}, {} }, "cannot start no-such-program-here" },
        { shell(QStringLiteral("true")), "no output from sh" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reported);
        QDir(dir.file(QStringLiteral("out"))).removeRecursively();
        QList<Pipeline> pipelines = {
            { { c.failing }, QStringLiteral(".txt"), dir.file(QStringLiteral("out/1.txt")) },
        };
        // Nineteen working pipelines follow; with a limit of 1, the failure of the first leaves
        // out/2.txt unwritten.
        for (int n = 2; n <= 20; ++n)
            pipelines.append({ { shell(QStringLiteral("echo x > {out}")) },
                               QStringLiteral(".txt"),
                               dir.file(QStringLiteral("out/%1.txt").arg(n)) });
        PipelineRunner runner(dir.path(), 1);
        EXPECT_TRUE(runner.run(pipelines).contains(QLatin1String(c.reported)));
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("out/1.txt"))));
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("out/2.txt"))));
    }
}

TEST(MediaJobsTest, SameCommandsAreMadeOnceAndServedFromTheCache)
{
    TempDir dir;
    const QString cache = dir.file(QStringLiteral("cache"));
    auto job = [&](const char *text, const QString &target) {
        return MediaJob { { shell(QStringLiteral("cat > {out}"), QByteArray(text)) },
                          QStringLiteral(".txt"),
                          { target } };
    };
    {
        MediaJobs jobs(cache, 2);
        jobs.add(job("one", dir.file(QStringLiteral("a/1.txt"))));
        jobs.add(job("one", dir.file(QStringLiteral("b/1.txt"))));
        jobs.add(job("two", dir.file(QStringLiteral("a/2.txt"))));
        // The two "one" jobs share the same command and input, so three adds make two jobs.
        EXPECT_EQ(jobs.size(), 2);
        jobs.run();
        EXPECT_EQ(jobs.made(), 2);
        EXPECT_EQ(jobs.reused(), 0);
    }
    EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("a/1.txt")), "<missing>"), "one");
    EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("b/1.txt")), "<missing>"), "one");
    EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("a/2.txt")), "<missing>"), "two");

    // A fresh instance over the same cache reuses "one" and runs only "three".
    MediaJobs again(cache, 2);
    again.add(job("one", dir.file(QStringLiteral("c/1.txt"))));
    again.add(job("three", dir.file(QStringLiteral("c/3.txt"))));
    again.run();
    EXPECT_EQ(again.made(), 1);
    EXPECT_EQ(again.reused(), 1);
    EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("c/1.txt")), "<missing>"), "one");
    EXPECT_EQ(TestFiles::read(dir.file(QStringLiteral("c/3.txt")), "<missing>"), "three");

    MediaJobs failing(cache, 2);
    failing.add({ { shell(QStringLiteral("exit 1")) },
                  QStringLiteral(".txt"),
                  { dir.file(QStringLiteral("d/x.txt")) } });
    // The failing job throws BuildError and leaves no target file behind.
    EXPECT_THROW(failing.run(), BuildError);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("d/x.txt"))));
}

} // namespace
