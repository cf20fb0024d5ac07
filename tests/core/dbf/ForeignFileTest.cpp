// Tables written by this engine are ordinary dBASE files for other readers, and tables written by
// other tools open here. shapelib's command-line tools stand for the other side.
#include "core/dbf/Table.h"

#include "support/TempDir.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using dbf::OpenMode;
using dbf::Table;

namespace {

// Finds the tool on the PATH and returns its standard output. If the tool is missing, it records a
// failure and returns an empty string, so later checks on the output fail instead of the test
// stopping here.
QString run(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: run scripts/install-deps.sh";
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished();
    // A non-zero exit is a non-fatal failure; the tool's standard error goes into the message.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ForeignFile, OurPlainTableIsReadByDbfdump)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("list.dbf"));
    {
        Table t = Table::create(path,
                                { { "WORD", 'C', 12 }, { "COUNT", 'N', 5 }, { "BANKED", 'L', 1 } });
        const QList<std::tuple<QString, int, bool>> rows
            = { { "apple", 3, true }, { "pear", -12, false }, { "plum", 40000, true } };
        for (const auto &[word, count, banked] : rows) {
            t.appendStart();
            // Fields are numbered from 1 here: 1 is WORD, 2 is COUNT and 3 is BANKED.
            t.field(1).assign(word);
            t.field(2).assignNumber(count);
            t.field(3).assignFlag(banked);
            t.append();
        }
    }
    const QString header = run(QStringLiteral("dbfdump"), { "-h", path });
    EXPECT_TRUE(header.contains(QStringLiteral("Type=C/String, Title=`WORD', Width=12")));
    EXPECT_TRUE(header.contains(QStringLiteral("Type=N/Integer, Title=`COUNT', Width=5")));
    // -r prints the stored values as they are, logical fields included
    const QStringList lines
        = run(QStringLiteral("dbfdump"), { "-r", path }).split(QLatin1Char('\n'));
    // Needs the title line plus the three records. Output from a missing tool splits into a single
    // empty line and stops the test here.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0].simplified(), QStringLiteral("WORD COUNT BANKED"));
    EXPECT_EQ(lines[1].simplified(), QStringLiteral("apple 3 T"));
    EXPECT_EQ(lines[2].simplified(), QStringLiteral("pear -12 F"));
    // 40000 has five digits, so it fills the width-5 COUNT field exactly.
    EXPECT_EQ(lines[3].simplified(), QStringLiteral("plum 40000 T"));
}

TEST(ForeignFile, ATableWrittenByShapelibOpens)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("foreign.dbf"));
    // Makes a 20-wide string field "name" and a numeric field "price", 8 wide with 2 decimals.
    run(QStringLiteral("dbfcreate"), { path, "-s", "name", "20", "-n", "price", "8", "2" });
    run(QStringLiteral("dbfadd"), { path, "crème", "12.5" });
    run(QStringLiteral("dbfadd"), { path, "bread", "3" });

    Table t(path, OpenMode::ReadWrite);
    ASSERT_EQ(t.recordCount(), 2);
    ASSERT_TRUE(t.first());
    // The same field is looked up as "NAME" and as "name", so the test expects lookup to ignore
    // case.
    EXPECT_EQ(t.field("NAME").text().trimmed(), QStringLiteral("crème"));
    // "12.5" reads back as "12.50" because the field has two decimals.
    EXPECT_EQ(t.field("price").text().trimmed(), QStringLiteral("12.50"));
    t.appendStart();
    t.field("name").assign(QStringLiteral("milk"));
    t.field("price").assign(QStringLiteral("0.99"));
    t.append();
    t.close();
    // After close, dbfdump must see the record appended here.
    EXPECT_TRUE(run(QStringLiteral("dbfdump"), { path }).contains(QStringLiteral("milk")));
}

} // namespace
