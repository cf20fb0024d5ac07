/*
 * Tests where AudioPaths places files. Stock words live under audio/<language>/<category>/ and are
 * named by a category prefix and a number. The tests also check the prefix table itself and the
 * places of comparison recordings, pause clips, the microphone test recording and the mixer ding.
 * All paths are resolved against a temporary AudioSession.
 */
#include "audio/AudioPaths.h"

#include "audio/AudioSession.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioPathsTest, StockAudioIsNamedByLanguageCategoryPrefixAndNumber)
{
    AudioSession s;
    const QString root = s.dir.path();
    // Here "food" gives prefix f. "Misc 2" gives mb. custom1 has no prefix, so the name is the
    // bare number.
    EXPECT_EQ(
        AudioPaths::stockAudio(s.session, QStringLiteral("English"), QStringLiteral("food"), 12),
        root + QStringLiteral("/audio/English/food/f12.mp3"));
    EXPECT_EQ(
        AudioPaths::stockAudio(s.session, QStringLiteral("Spanish"), QStringLiteral("Misc 2"), 7),
        root + QStringLiteral("/audio/Spanish/Misc 2/mb7.mp3"));
    EXPECT_EQ(
        AudioPaths::stockAudio(s.session, QStringLiteral("English"), QStringLiteral("custom1"), 3),
        root + QStringLiteral("/audio/English/custom1/3.mp3"));

    // Installed under other letter cases, the file is still found.
    const QString installed = s.installFile(QStringLiteral("Audio/ENGLISH/GettingStarted/G5.MP3"));
    EXPECT_EQ(AudioPaths::stockAudio(s.session, QStringLiteral("English"),
                                     QStringLiteral("gettingstarted"), 5),
              installed);
}

TEST(AudioPathsTest, EveryStockCategoryHasItsPrefix)
{
    const struct
    {
        const char *tag;
        const char *prefix;
    } cases[] = {
        { "home", "h" },         { "Clothes", "s" },    { "countries", "c" },
        { "FirstPhrases", "p" }, { "food", "f" },       { "gettingstarted", "g" },
        { "misc 1", "ma" },      { "Misc 2", "mb" },    { "misc 3", "mc" },
        { "numbers", "n" },      { "body", "b" },       { "thetime", "t" },
        { "verbs", "v" },        { "verbsusage", "u" }, { "hotlist", "" },
        { "misc1", "" },         { "custom3", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AudioPaths::stockPrefix(QString::fromLatin1(c.tag)),
                  QString::fromLatin1(c.prefix))
            << c.tag;
}

TEST(AudioPathsTest, RecordingsClipsAndProgramSounds)
{
    AudioSession s;
    // Comparison recordings sit under userDataFolder and pause clips under the installation root.
    // The microphone test and ding live in programFolder.
    EXPECT_EQ(AudioPaths::compareRecording(s.session, QStringLiteral("food"), 12),
              s.session.userDataFolder + QStringLiteral("/audio/compare/food/12.mp3"));
    EXPECT_EQ(AudioPaths::pauseClip(s.session, 3), s.dir.file(QStringLiteral("audio/misc/3.mp3")));
    EXPECT_EQ(AudioPaths::micTestRecording(s.session),
              s.session.programFolder + QStringLiteral("/miketest.mp3"));
    EXPECT_EQ(AudioPaths::mixerDing(s.session),
              s.session.programFolder + QStringLiteral("/ding.wav"));
}

} // namespace
