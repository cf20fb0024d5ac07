/*
 * Tests the feedback sounds. Settings in the learner's sounds section choose a sound name for each
 * event. playFeedbackSound looks for audio/sounds/<name>.mp3, then .wav, below the installation
 * root, and logs a missing file instead of playing it. XDG_DATA_HOME is pointed into the temporary
 * folder so the error log appears at data/Glossarion/gserrors.txt.
 */
#include "audio/FeedbackSounds.h"
#include "audio/AudioPlayer.h"
#include "audio/ScriptedAudioBackend.h"

#include "audio/AudioSession.h"
#include "core/util/EnvOverride.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class FeedbackSoundsTest : public ::testing::Test
{
protected:
    FeedbackSoundsTest()
    {
        auto backend = std::make_unique<ScriptedAudioBackend>();
        audio = backend.get();
        player.setBackend(std::move(backend));
    }

    void choose(const QString &key, const QString &value)
    {
        s.session.saveSetting(FeedbackSounds::section(s.session), key, value);
    }
    QString setting(const QString &key) const
    {
        return s.session.setting(FeedbackSounds::section(s.session), key);
    }
    QString errorLog() const
    {
        return QString::fromUtf8(
            TestFiles::read(s.dir.file(QStringLiteral("data/Glossarion/gserrors.txt"))));
    }

    AudioSession s;
    // Declared after s because it reads s.dir, and members are built in declaration order.
    EnvOverride data { "XDG_DATA_HOME", QFile::encodeName(s.dir.file(QStringLiteral("data"))) };
    AudioPlayer player;
    ScriptedAudioBackend *audio;
};

TEST_F(FeedbackSoundsTest, DefaultsAreWrittenWhileSoundsSetReadsZero)
{
    // The first call writes the defaults and sets SoundsSet to 1. While SoundsSet is 1, a later
    // call keeps the learner's choice; once it is 0, the defaults are written again.
    FeedbackSounds::writeDefaults(s.session);
    EXPECT_EQ(setting(QStringLiteral("Correct")), QStringLiteral("Till"));
    EXPECT_EQ(setting(QStringLiteral("Incorrect")), QStringLiteral("Gasp"));
    EXPECT_EQ(setting(QStringLiteral("EndOfRound")), QStringLiteral("Gong"));
    EXPECT_EQ(setting(QStringLiteral("EndOfSession")), QStringLiteral("Cheer"));
    EXPECT_EQ(setting(QStringLiteral("SoundsSet")), QStringLiteral("1"));

    // The learner's own choice survives the next test.
    choose(QStringLiteral("Correct"), QStringLiteral("Bell"));
    FeedbackSounds::writeDefaults(s.session);
    EXPECT_EQ(setting(QStringLiteral("Correct")), QStringLiteral("Bell"));

    choose(QStringLiteral("SoundsSet"), QStringLiteral("0"));
    FeedbackSounds::writeDefaults(s.session);
    EXPECT_EQ(setting(QStringLiteral("Correct")), QStringLiteral("Till"));
}

TEST_F(FeedbackSoundsTest, SoundIsFoundAsMp3ThenWavOrNotAtAll)
{
    s.installFile(QStringLiteral("audio/sounds/Till.mp3"));
    s.installFile(QStringLiteral("audio/sounds/Till.wav"));
    s.installFile(QStringLiteral("audio/sounds/Gasp.wav"));
    s.installFile(QStringLiteral("audio/sounds/Gong.mp3"));
    s.installFile(QStringLiteral("audio/sounds/None.mp3"));
    const QString sounds = s.dir.file(QStringLiteral("audio/sounds/"));
    const struct
    {
        const char *value;
        QString played; // "" for nothing
    } cases[] = {
        { "Till", sounds + QStringLiteral("Till.mp3") },
        { "Gasp", sounds + QStringLiteral("Gasp.wav") }, // only the .wav exists
        { "gong", sounds + QStringLiteral("Gong.mp3") }, // any letter case
        { "None", QString() },
        { "none", QString() },
        { "NONE", QString() },
        { "", QString() },
    };
    for (const auto &c : cases) {
        choose(QStringLiteral("Correct"), QString::fromUtf8(c.value));
        // The event is given in lower case while the setting key is "Correct", so the key is
        // matched regardless of case.
        player.playFeedbackSound(s.session, QStringLiteral("correct"));
        const QStringList expected = c.played.isEmpty()
            ? QStringList()
            : QStringList { QStringLiteral("open Mp3 ") + c.played, QStringLiteral("play Mp3") };
        EXPECT_EQ(audio->log, expected) << c.value;
        audio->log.clear();
        // Finishing and stopping between cases, then clearing the log again, makes each case start
        // from an empty log.
        audio->finish(AudioChannel::Quick);
        player.stopAll();
        audio->log.clear();
    }
    // None and empty names are not missing sounds, so nothing is logged.
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(FeedbackSoundsTest, MissingSoundIsLoggedWithCode26AndNothingPlays)
{
    // Cheer is not installed, so the message names the .wav path, the last one looked for.
    choose(QStringLiteral("EndOfRound"), QStringLiteral("Cheer"));
    player.playFeedbackSound(s.session, QStringLiteral("endofround"));
    EXPECT_TRUE(audio->log.isEmpty());
    const QString expected = QStringLiteral("Sound file ")
        + s.dir.file(QStringLiteral("audio/sounds/Cheer.wav")) + QStringLiteral(" not found\"\r\n");
    // The entry must start with "26,#", contain the user name in quotes, and end with the message,
    // a quote and CRLF.
    EXPECT_TRUE(errorLog().startsWith(QStringLiteral("26,#"))) << errorLog().toStdString();
    EXPECT_TRUE(errorLog().endsWith(expected)) << errorLog().toStdString();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("\"Learner\""))) << errorLog().toStdString();
}

TEST_F(FeedbackSoundsTest, SettingIsReadUnderAnyLetterCaseOfItsSection)
{
    s.installFile(QStringLiteral("audio/sounds/Gasp.mp3"));
    // The section is written in lower case, yet it is still read.
    s.session.saveSetting(QStringLiteral("Learner\\general\\sounds"), QStringLiteral("incorrect"),
                          QStringLiteral("Gasp"));
    player.playFeedbackSound(s.session, QStringLiteral("Incorrect"));
    EXPECT_EQ(audio->played(AudioChannel::Quick),
              QStringList { s.dir.file(QStringLiteral("audio/sounds/Gasp.mp3")) });
}

} // namespace
