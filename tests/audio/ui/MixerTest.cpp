#include "audio/AudioPlayer.h"
#include "audio/ScriptedAudioBackend.h"
#include "audio/ui/VolumeKnob.h"
#include "audio/ui/clsVolume.h"
#include "audio/ui/frmVolume.h"

#include "audio/ui/LevelScale.h"
#include "audio/ui/SoundServer.h"
#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using Line = clsVolume::Line;

// An address where no sound server answers.
QString deadServer(const TempDir &dir)
{
    return QStringLiteral("unix:") + dir.file(QStringLiteral("no-server"));
}

// The mixer of the test server: its null output, and "nullmon" as the microphone, whose level
// no recording test depends on. Only one test sets levels: tests run side by side.
class ServerMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SOUND_SERVER();
        mixer = std::make_unique<clsVolume>(dialogs, options());
    }
    clsVolume::Options options() const
    {
        return { SoundServer::address(), QStringLiteral("nullmon"), nullptr };
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<clsVolume> mixer;
};

TEST_F(ServerMixerTest, LinesHaveTheServersBoundsAndMissingLinesNone)
{
    EXPECT_TRUE(mixer->mixerFound());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(mixer->deviceName(Line::Wave), QStringLiteral("nullsink"));
    EXPECT_EQ(mixer->deviceName(Line::Micro), QStringLiteral("nullmon"));
    const char *bounds[][2] = { { "MinWaveVolume", "MaxWaveVolume" },
                                { "MinMicVolume", "MaxMicVolume" },
                                { "MinWavInVolume", "MaxWavInVolume" } };
    for (const auto &pair : bounds) {
        EXPECT_EQ(mixer->property(pair[0]).toUInt(), 0u) << pair[0];
        EXPECT_EQ(mixer->property(pair[1]).toUInt(), 65536u) << pair[1];
    }
    // The test server has no line-in, auxiliary or CD input.
    for (const char *name : { "MinLineInVolume", "MaxLineInVolume", "MinCDVolume", "MaxCDVolume",
                              "LineInVolume", "CD_Volume" })
        EXPECT_EQ(mixer->property(name).toUInt(), 0u) << name;

    // Without a named microphone the mixer takes the default input.
    clsVolume defaults(dialogs, { SoundServer::address(), QString(), nullptr });
    EXPECT_EQ(defaults.deviceName(Line::Micro), QStringLiteral("sine"));
}

TEST_F(ServerMixerTest, WritesAreClampedToTheLinesBounds)
{
    const quint32 savedWave = mixer->waveVolume();
    const quint32 savedMicro = mixer->microVolume();
    const struct
    {
        const char *property;
        quint32 written;
        quint32 read;
    } cases[] = {
        { "WaveVolume", 30000, 30000 },
        { "WaveVolume", 100000, 65536 },
        { "WaveVolume", 0, 0 },
        { "MicroVolume", 12345, 12345 },
        { "MicroVolume", 70000, 65536 },
        { "WaveInVolume", 20000, 20000 },
        { "WaveInVolume", 4000000000u, 65536 },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(mixer->setProperty(c.property, c.written)) << c.property;
        EXPECT_EQ(mixer->property(c.property).toUInt(), c.read) << c.property << " " << c.written;
        // A second connection sees the same level: it was set on the server, not remembered.
        if (QByteArray(c.property) != "WaveInVolume") {
            EXPECT_EQ(clsVolume(dialogs, options()).property(c.property).toUInt(), c.read)
                << c.property;
        }
    }
    EXPECT_EQ(AudioPlayer::shared().playbackLevel(), 65536u);
    mixer->setWaveVolume(savedWave);
    mixer->setMicroVolume(savedMicro);
    AudioPlayer::shared().setPlaybackLevel(AudioPlayer::PlaybackLevelMax);
}

TEST(NoMixerTest, NoServerMeansNoMixerFoundAndNoLines)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    AudioPlayer player;
    player.setPlaybackLevel(1000);
    clsVolume mixer(dialogs, { deadServer(dir), QString(), &player });
    EXPECT_FALSE(mixer.mixerFound());
    EXPECT_EQ(dialogs.texts(), QStringList { "No Mixer Found!" });
    for (Line line : { Line::Wave, Line::Micro, Line::WaveIn, Line::LineIn, Line::CD }) {
        EXPECT_EQ(mixer.minimum(line), 0u);
        EXPECT_EQ(mixer.maximum(line), 0u);
        EXPECT_EQ(mixer.level(line), 0u);
        mixer.setLevel(line, 500);
    }
    EXPECT_EQ(player.playbackLevel(), 1000u);
}

// Mouse events straight to a knob, in its own coordinates.
void press(QWidget *knob, int y)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(10, y), knob->mapToGlobal(QPointF(10, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(knob, &event);
}
void drag(QWidget *knob, int y)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(10, y), knob->mapToGlobal(QPointF(10, y)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(knob, &event);
}
void release(QWidget *knob, int y)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(10, y), knob->mapToGlobal(QPointF(10, y)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(knob, &event);
}
// Presses the knob at its middle, moves it by `dy` and lets go.
void dragBy(QWidget *knob, int dy)
{
    const int middle = knob->height() / 2;
    press(knob, middle);
    drag(knob, middle + dy);
    release(knob, middle + dy);
}

class MixerWindowTest : public ::testing::Test
{
protected:
    MixerWindowTest()
    {
        ui.setTexts({ { 318, QStringLiteral("Mixer") }, { 62, QStringLiteral("Close") } });
    }
    VolumeKnob *knob(frmVolume &window, int index) const
    {
        return window.findChild<VolumeKnob *>(QStringLiteral("picWave_%1").arg(index));
    }

    UiSession ui;
    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
};

// Track: top 48, height 173, bottom 221; knobs 12 high, so a knob's top runs from 42 to 215.
TEST_F(MixerWindowTest, KnobsStayInsideTheirTracks)
{
    frmVolume window(ui.session, dialogs, nullptr, { deadServer(ui.dir), QString(), nullptr });
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Glossarion Mixer"));
    VolumeKnob *master = knob(window, 0);
    ASSERT_TRUE(master);
    ASSERT_EQ(master->y(), 215) << "a line without range leaves its knob at the bottom";
    const struct
    {
        int dy;
        int top;
    } moves[] = {
        { -100, 115 }, // inside
        { -73, 42 }, // exactly the top of the track
        { -1, 42 }, // above the top: stays
        { 173, 215 }, // exactly the bottom
        { 1, 215 }, // below the bottom: stays
        { -300, 215 }, // far above: stays
        { 400, 215 },
    };
    for (const auto &move : moves) {
        dragBy(master, move.dy);
        EXPECT_EQ(master->y(), move.top) << "moved by " << move.dy;
    }
    // A move with the button up does nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, -50), QPointF(10, -50), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(knob(window, 1), &hover);
    EXPECT_EQ(knob(window, 1)->y(), 215);
}

// Every mark of the scales can be read wherever the knobs stand, and each slider says what it
// sets.
TEST_F(MixerWindowTest, ScalesAndCaptionsAreWholeAndUncovered)
{
    frmVolume window(ui.session, dialogs, nullptr, { deadServer(ui.dir), QString(), nullptr });
    window.show();
    EXPECT_EQ(LevelScale::faults(&window), QStringList());
    EXPECT_EQ(LevelScale::captions(&window), (QStringList { "Output", "Microphone", "Playback" }));
    EXPECT_TRUE(window.rect().contains(
        window.findChild<QWidget *>(QStringLiteral("cmdClose"))->geometry()));
}

TEST_F(MixerWindowTest, ScalesReadFrom100To0DownTheTrack)
{
    frmVolume window(ui.session, dialogs, nullptr, { deadServer(ui.dir), QString(), nullptr });
    for (const char *side : { "Label2_", "Label3_" }) {
        const QLabel *designed = window.findChild<QLabel *>(QLatin1String(side) + QLatin1Char('0'));
        ASSERT_TRUE(designed);
        for (int i = 1; i <= 10; ++i) {
            const QLabel *label
                = window.findChild<QLabel *>(QLatin1String(side) + QString::number(i));
            ASSERT_TRUE(label) << side << i;
            EXPECT_EQ(label->text(), QString::number(100 - 10 * i));
            EXPECT_EQ(label->x(), designed->x());
            EXPECT_EQ(label->y(), designed->y() + qRound(i * 17.3)) << side << i;
        }
    }
}

TEST_F(MixerWindowTest, ReleasingTheMasterOrPlaybackKnobDings)
{
    audio->playingPolls = -1;
    TestFiles::write(ui.session.programFolder + QStringLiteral("/ding.wav"), "ding");
    const QString ding = ui.session.programFolder + QStringLiteral("/ding.wav");
    frmVolume window(ui.session, dialogs, nullptr, { deadServer(ui.dir), QString(), nullptr });

    dragBy(knob(window, 1), -10); // the microphone: no ding
    EXPECT_TRUE(audio->played(AudioChannel::Notice).isEmpty());
    dragBy(knob(window, 0), -10);
    EXPECT_EQ(audio->played(AudioChannel::Notice), QStringList { ding });
    dragBy(knob(window, 2), -10); // the ding is still sounding: not started again
    EXPECT_EQ(audio->played(AudioChannel::Notice), QStringList { ding });
    audio->finish(AudioChannel::Notice);
    dragBy(knob(window, 2), -10);
    EXPECT_EQ(audio->played(AudioChannel::Notice), QStringList({ ding, ding }));
}

// The microphone knob on the test server's "silence" input, whose level no other test sets.
class ServerMixerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SOUND_SERVER();
        mixer = std::make_unique<clsVolume>(dialogs, options());
        saved = mixer->microVolume();
    }
    void TearDown() override
    {
        if (mixer)
            mixer->setMicroVolume(saved);
        AudioPlayer::shared().setPlaybackLevel(AudioPlayer::PlaybackLevelMax);
    }
    clsVolume::Options options() const
    {
        return { SoundServer::address(), QStringLiteral("silence"), nullptr };
    }

    UiSession ui;
    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
    std::unique_ptr<clsVolume> mixer;
    quint32 saved = 0;
};

TEST_F(ServerMixerWindowTest, KnobsShowAndSetTheLevels)
{
    mixer->setMicroVolume(32768);
    AudioPlayer::shared().setPlaybackLevel(65536);
    frmVolume window(ui.session, dialogs, nullptr, options());
    VolumeKnob *microphone = window.findChild<VolumeKnob *>(QStringLiteral("picWave_1"));
    VolumeKnob *playback = window.findChild<VolumeKnob *>(QStringLiteral("picWave_2"));
    // Half the range sits half the track (86.5 pixels) above the bottom place 215.
    EXPECT_EQ(microphone->y(), 129);
    EXPECT_EQ(playback->y(), 42);

    dragBy(microphone, -87); // to the top of the track
    EXPECT_EQ(microphone->y(), 42);
    EXPECT_EQ(mixer->microVolume(), 65536u);
    dragBy(microphone, 173); // to the bottom
    EXPECT_EQ(mixer->microVolume(), 0u);
    dragBy(playback, 100);
    EXPECT_EQ(AudioPlayer::shared().playbackLevel(), quint32(qRound(73 * 65536 / 173.0)));
}

} // namespace
