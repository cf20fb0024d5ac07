#include "core/util/CaseBlindPath.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(CaseBlindPathTest, FindsEachPartWhateverItsCase)
{
    TempDir dir;
    touch(dir.file(QStringLiteral("Spanish/db/food.dbf")));
    touch(dir.file(QStringLiteral("Spanish/db/.hidden.mp3")));
    touch(dir.file(QStringLiteral("Spanish/db/Misc 1.dbf")));
    // Two names that differ only in case: an exact match wins, otherwise the first in code
    // order ("Twin.dbf" before "twin.DBF" before "twin.dbf").
    touch(dir.file(QStringLiteral("Spanish/db/twin.dbf")));
    touch(dir.file(QStringLiteral("Spanish/db/Twin.dbf")));
    touch(dir.file(QStringLiteral("Spanish/db/twin.DBF")));
    const QString root = dir.path();
    const struct
    {
        const char *relative;
        const char *found;
    } cases[] = {
        { "Spanish/db/food.dbf", "Spanish/db/food.dbf" },
        { "SPANISH\\DB\\Food.DBF", "Spanish/db/food.dbf" },
        { "spanish//db/\\FOOD.dbf", "Spanish/db/food.dbf" },
        { "spanish/DB/.HIDDEN.MP3", "Spanish/db/.hidden.mp3" },
        { "spanish/db/misc 1.DBF", "Spanish/db/Misc 1.dbf" },
        { "spanish/db/twin.dbf", "Spanish/db/twin.dbf" },
        { "spanish/db/TWIN.dbf", "Spanish/db/Twin.dbf" },
        // What does not exist is kept as given, and nothing below it is looked for.
        { "spanish/db/missing.dbf", "Spanish/db/missing.dbf" },
        { "French/DB/Food.dbf", "French/DB/Food.dbf" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CaseBlindPath::resolve(root, QString::fromUtf8(c.relative)),
                  root + QLatin1Char('/') + QString::fromUtf8(c.found))
            << c.relative;
}

} // namespace
