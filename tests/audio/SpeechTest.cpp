/*
 * Checks speech through eSpeak NG: SpeechSynthesizer::shared() turns a SpeechRequest into a cached
 * SpokenWord of 16-bit samples, SpeechRequest converts to and from a "speech:" source string, and
 * WordVoice picks the voice and settings of a language pair and decides whether a word plays its
 * recording or a spoken source. The decoder, the player and PracticeMp3::build all take such a
 * source where a file path would go. Spoken words are judged by loudness and length against their
 * text rather than by exact samples. WordSoundTest adds an AudioSession whose settings section
 * belongs to one English–Spanish pair.
 */
#include "audio/AudioDecoder.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioSession.h"
#include "audio/PracticeMp3Builder.h"
#include "audio/ScriptedAudioBackend.h"
#include "audio/SpeechSynthesizer.h"
#include "audio/TestSounds.h"
#include "audio/WordVoice.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Blocks on the synthesizer's future; the defaults 175 and 50 are the rate and pitch WordVoice
// reads when nothing is stored.
std::shared_ptr<const SpokenWord> speak(const QString &voice, const QString &text, int rate = 175,
                                        int pitch = 50)
{
    SpeechRequest request;
    request.voice = voice;
    request.text = text;
    request.rate = rate;
    request.pitch = pitch;
    return SpeechSynthesizer::shared().speak(request).get();
}

double rms(const std::vector<qint16> &samples)
{
    double sum = 0;
    for (const qint16 s : samples)
        sum += double(s) * s;
    // An empty vector gives 0 instead of dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

QString voiceOf(const QString &language)
{
    // Picks from every voice the installation reports.
    return WordVoice::defaultVoice(language, SpeechSynthesizer::shared().voices());
}

class SpeechTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without eSpeak NG the whole fixture fails rather than being skipped.
        ASSERT_TRUE(SpeechSynthesizer::shared().available())
            << "eSpeak NG or its voice data is not installed";
    }
};

TEST_F(SpeechTest, SpokenWordsAreSoundOfAPlausibleLength)
{
    struct Case
    {
        const char *language;
        const char *text;
    };
    // A syllable or two, and a phrase of several words.
    for (const Case &c :
         { Case { "Spanish", "sí" }, Case { "Spanish", "el perro" }, Case { "French", "le chat" },
           Case { "Spanish", "¿Dónde está la estación de tren, por favor?" },
           Case { "English", "good morning" } }) {
        SCOPED_TRACE(c.text);
        const auto spoken
            = speak(voiceOf(QString::fromUtf8(c.language)), QString::fromUtf8(c.text));
        ASSERT_TRUE(spoken->voiceFound);
        // Loud enough to hear: far above the noise of silence.
        EXPECT_GT(rms(spoken->samples), 500.0);
        // About 0.1 s per letter at the normal rate, give or take half, and never a blip.
        const double letters = QString::fromUtf8(c.text).size();
        // For "el perro", 8 characters, the length must exceed max(0.15, 0.24) = 0.24 s and stay
        // below 0.6 + 1.2 = 1.8 s.
        EXPECT_GT(spoken->seconds(), std::max(0.15, letters * 0.03));
        EXPECT_LT(spoken->seconds(), 0.6 + letters * 0.15);
    }
    // The phrase lasts longer than the single syllable.
    EXPECT_GT(speak(voiceOf(QStringLiteral("Spanish")),
                    QStringLiteral("¿Dónde está la estación de tren, por favor?"))
                  ->seconds(),
              3 * speak(voiceOf(QStringLiteral("Spanish")), QStringLiteral("sí"))->seconds());
}

TEST_F(SpeechTest, TheSameWordDiffersBetweenLanguagesAndFollowsSpeedAndPitch)
{
    const auto spanish = speak(voiceOf(QStringLiteral("Spanish")), QStringLiteral("chocolate"));
    const auto french = speak(voiceOf(QStringLiteral("French")), QStringLiteral("chocolate"));
    ASSERT_FALSE(spanish->samples.empty());
    ASSERT_FALSE(french->samples.empty());
    EXPECT_NE(spanish->samples, french->samples);
    // Spanish says all four syllables; French swallows the last.
    EXPECT_GT(spanish->seconds(), french->seconds());

    const auto slow = speak(voiceOf(QStringLiteral("Spanish")), QStringLiteral("chocolate"), 100);
    const auto fast = speak(voiceOf(QStringLiteral("Spanish")), QStringLiteral("chocolate"), 350);
    // A rate of 100 against 350 must make the word at least 1.8 times longer.
    EXPECT_GT(slow->seconds(), 1.8 * fast->seconds());
}

TEST_F(SpeechTest, VoicesComeFromTheTableOrByNameAndAreMissingForUnknownLanguages)
{
    const QList<SpeechVoice> voices = SpeechSynthesizer::shared().voices();
    ASSERT_GT(voices.size(), 50);
    struct Case
    {
        const char *language;
        const char *voice;
    };
    // Case does not matter ("spanish"), "Chineses" is a table entry, and "Span" finds nothing, so
    // a partial name never matches.
    for (const Case &c : { Case { "Spanish", "roa/es" }, Case { "spanish", "roa/es" },
                           Case { "Chineses", "sit/cmn" }, Case { "English", "gmw/en" },
                           // Not in the table: found by the voice's name.
                           Case { "Swahili", "bnt/sw" }, Case { "Esperanto", "art/eo" },
                           Case { "Gaelic", "cel/ga" }, // "Gaelic (Irish)", the first of its name
                           // No voice at all.
                           Case { "Atlantean", "" }, Case { "", "" }, Case { "Span", "" } }) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(WordVoice::defaultVoice(QString::fromUtf8(c.language), voices),
                  QString::fromUtf8(c.voice));
    }
    // A table voice that the installation lacks gives way to the next, then to the name.
    const QList<SpeechVoice> fewer { { QStringLiteral("English (America)"),
                                       QStringLiteral("gmw/en-US"),
                                       { QStringLiteral("en-us") } } };
    EXPECT_EQ(WordVoice::defaultVoice(QStringLiteral("English"), fewer),
              QStringLiteral("gmw/en-US"));
    // An unknown voice speaks nothing rather than another language's voice.
    const auto unknown = speak(QStringLiteral("xx/nothing"), QStringLiteral("perro"));
    EXPECT_FALSE(unknown->voiceFound);
    EXPECT_TRUE(unknown->samples.empty());
}

TEST_F(SpeechTest, SourcesRoundTripAndRefuseWhatIsNotARequest)
{
    // The text goes last in the source string, so colons and spaces inside it survive the round
    // trip.
    SpeechRequest request { QStringLiteral("roa/es"), QStringLiteral("a: b:c"), 200, 30 };
    EXPECT_EQ(SpeechRequest::fromSource(request.toSource()), request);
    // Refused: a file path, missing or empty fields, blank text, an empty voice, a rate of 79, a
    // pitch of 101, a word for a rate, and a missing pitch.
    for (const char *bad : { "/audio/spanish/food/f1.mp3", "speech:", "speech:roa/es:175:50:",
                             "speech:roa/es:175:50:   ", "speech::175:50:perro",
                             "speech:roa/es:79:50:perro", "speech:roa/es:175:101:perro",
                             "speech:roa/es:fast:50:perro", "speech:roa/es:175:perro" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SpeechRequest::fromSource(QString::fromUtf8(bad)));
        EXPECT_FALSE(WordVoice::isPlayable(QString::fromUtf8(bad)));
    }
}

TEST_F(SpeechTest, TheCacheKeepsSpokenWordsUpToItsLimit)
{
    SpeechSynthesizer &synthesizer = SpeechSynthesizer::shared();
    // The synthesizer is shared by all tests, so the cache is emptied first; mono 16-bit samples
    // make each word cost frames * 2 bytes.
    synthesizer.clearCache();
    const QString voice = voiceOf(QStringLiteral("Spanish"));
    const auto first = speak(voice, QStringLiteral("uno"));
    EXPECT_EQ(speak(voice, QStringLiteral("uno")).get(), first.get()); // not spoken again
    EXPECT_EQ(synthesizer.cachedBytes(), first->frames() * 2);

    // A limit of three times "uno"'s size cannot hold all seven words, yet at least one word
    // stays, and "uno" must be spoken anew.
    synthesizer.setCacheLimit(first->frames() * 2 * 3);
    for (const char *word : { "dos", "tres", "cuatro", "cinco", "seis", "siete" })
        speak(voice, QString::fromUtf8(word));
    EXPECT_LE(synthesizer.cachedBytes(), first->frames() * 2 * 3);
    EXPECT_GE(synthesizer.cachedWords(), 1);
    EXPECT_NE(speak(voice, QStringLiteral("uno")).get(), first.get()); // it had to go

    // Restores the default limit and empties the cache, so later tests start from the usual state.
    synthesizer.setCacheLimit(SpeechSynthesizer::DefaultCacheBytes);
    synthesizer.clearCache();
    EXPECT_EQ(synthesizer.cachedWords(), 0);
    EXPECT_EQ(synthesizer.cachedBytes(), 0);
}

TEST_F(SpeechTest, TheDecoderReadsTheSpokenWordInPieces)
{
    const QString source
        = SpeechRequest { voiceOf(QStringLiteral("Spanish")), QStringLiteral("buenos días") }
              .toSource();
    // The same source through the synthesizer gives the samples the decoder must reproduce piece
    // by piece.
    const auto whole = SpeechSynthesizer::shared().speak(*SpeechRequest::fromSource(source)).get();
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(source);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->sampleRate(), SpeechSynthesizer::SampleRate);
    EXPECT_EQ(decoder->channels(), 1);
    std::vector<qint16> read;
    std::vector<qint16> piece(1000);
    while (!decoder->atEnd()) {
        const qint64 got = decoder->read(piece.data(), qint64(piece.size()));
        ASSERT_GT(got, 0);
        read.insert(read.end(), piece.begin(), piece.begin() + got);
    }
    // Reading after the end gives no samples.
    EXPECT_EQ(decoder->read(piece.data(), 10), 0);
    EXPECT_EQ(read, whole->samples);
    // A source with empty text cannot be opened.
    EXPECT_FALSE(AudioDecoder::open(QStringLiteral("speech:roa/es:175:50:")));
}

// ---- the word's sound: a recording wins

class WordSoundTest : public SpeechTest
{
protected:
    AudioSession audio;
    // Refers into the AudioSession, so settings saved here land in that session.
    Session &session = audio.session;

    void SetUp() override
    {
        SpeechTest::SetUp();
        session.primaryLanguage = QStringLiteral("English");
        session.learningLanguage = QStringLiteral("Spanish");
        // All speech settings and voice choices are stored under this section.
        session.pairSection = QStringLiteral("learner\\English-Spanish");
    }
};

TEST_F(WordSoundTest, ARecordingWinsAndAWordWithoutOneIsSpoken)
{
    const QString recording = audio.installFile(QStringLiteral("audio/Spanish/food/f1.mp3"));
    const QString missing = QDir(audio.dir.path()).filePath(QStringLiteral("audio/none.mp3"));

    EXPECT_EQ(
        WordVoice::sound(session, recording, QStringLiteral("Spanish"), QStringLiteral("perro")),
        recording);
    const QString spoken
        = WordVoice::sound(session, missing, QStringLiteral("Spanish"), QStringLiteral("perro"));
    ASSERT_TRUE(WordVoice::isSpoken(spoken));
    EXPECT_EQ(SpeechRequest::fromSource(spoken)->voice, QStringLiteral("roa/es"));
    EXPECT_EQ(SpeechRequest::fromSource(spoken)->text, QStringLiteral("perro"));
    EXPECT_TRUE(WordVoice::isPlayable(spoken));
    EXPECT_GT(WordVoice::lengthMs(spoken), 200);
    // An empty recording path speaks as well (an imported word has none).
    EXPECT_TRUE(WordVoice::isSpoken(
        WordVoice::sound(session, QString(), QStringLiteral("Spanish"), QStringLiteral("gato"))));

    // No voice, nothing to say, or speech turned off: the recording's path stays, so the caller
    // reports "No Audio Found" as before.
    EXPECT_EQ(
        WordVoice::sound(session, missing, QStringLiteral("Atlantean"), QStringLiteral("perro")),
        missing);
    EXPECT_EQ(WordVoice::sound(session, missing, QStringLiteral("Spanish"), QStringLiteral(" ")),
              missing);
    // Turning speech off is saved to the session, so every later call here sees it.
    WordVoice::Settings off = WordVoice::read(session);
    off.enabled = false;
    WordVoice::save(session, off);
    EXPECT_EQ(
        WordVoice::sound(session, missing, QStringLiteral("Spanish"), QStringLiteral("perro")),
        missing);
}

TEST_F(WordSoundTest, SettingsAndVoiceChoicesLiveUnderThePairsSection)
{
    const WordVoice::Settings defaults = WordVoice::read(session);
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.rate, 175);
    EXPECT_EQ(defaults.pitch, 50);

    WordVoice::save(session, { true, 220, 70 });
    // Settings are given as enabled, rate, pitch; the rate is stored as text under SpeechRate.
    EXPECT_EQ(session.setting(session.pairSection, QStringLiteral("SpeechRate")),
              QStringLiteral("220"));
    WordVoice::chooseVoice(session, QStringLiteral("Spanish"), QStringLiteral("roa/es-419"));
    const auto request = SpeechRequest::fromSource(
        WordVoice::spoken(session, QStringLiteral("Spanish"), QStringLiteral("perro")));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->voice, QStringLiteral("roa/es-419"));
    EXPECT_EQ(request->rate, 220);
    EXPECT_EQ(request->pitch, 70);

    // A stored voice that is not installed, and values out of range, fall back.
    WordVoice::chooseVoice(session, QStringLiteral("Spanish"), QStringLiteral("roa/gone"));
    session.saveSetting(session.pairSection, QStringLiteral("SpeechRate"), QStringLiteral("9999"));
    session.saveSetting(session.pairSection, QStringLiteral("SpeechPitch"), QStringLiteral("-1"));
    EXPECT_EQ(WordVoice::voiceFor(session, QStringLiteral("Spanish")), QStringLiteral("roa/es"));
    EXPECT_EQ(WordVoice::read(session).rate, 175);
    EXPECT_EQ(WordVoice::read(session).pitch, 50);
}

TEST_F(WordSoundTest, ThePlayersTakeASpokenWordLikeAFile)
{
    // Keeps a raw pointer to the backend after it moves into the player; it is only valid while
    // the player lives, hence the inner block.
    ScriptedAudioBackend *backend = nullptr;
    {
        auto scripted = std::make_unique<ScriptedAudioBackend>();
        scripted->decodeFiles = true;
        backend = scripted.get();
        AudioPlayer player(std::move(scripted));
        const QString spoken
            = WordVoice::spoken(session, QStringLiteral("Spanish"), QStringLiteral("perro"));
        EXPECT_EQ(player.playQuick(spoken), AudioPlayer::Played::Started);
        EXPECT_EQ(player.playPolled(spoken), AudioPlayer::Played::Started);
        EXPECT_EQ(backend->played(AudioChannel::Polled), QStringList { spoken });
        // A spoken source with empty text is reported as no file.
        EXPECT_EQ(player.playPolled(QStringLiteral("speech:roa/es:175:50:")),
                  AudioPlayer::Played::NoFile);
    }
}

// ---- practice MP3s of spoken words

TEST_F(WordSoundTest, APracticeMp3OfSpokenWordsHasTheirLengthAndTheGaps)
{
    const QStringList words { QStringLiteral("perro"), QStringLiteral("gato"),
                              QStringLiteral("la casa grande"), QStringLiteral("uno") };
    PracticeMp3::Request request;
    double expected = 0;
    for (const QString &word : words) {
        const QString spoken = WordVoice::spoken(session, QStringLiteral("Spanish"), word);
        // Every word is followed by a 2 second pause, so each adds its spoken length plus 2
        // seconds to the expected total.
        request.items << PracticeMp3::Item::clip(spoken) << PracticeMp3::Item::silence(2);
        expected += SpeechSynthesizer::shared()
                        .speak(*SpeechRequest::fromSource(spoken))
                        .get()
                        ->seconds()
            + 2;
    }
    request.folder = audio.dir.path();
    request.baseName = QStringLiteral("spoken");
    const PracticeMp3::Result result = PracticeMp3::build(request);
    ASSERT_EQ(result.outcome, PracticeMp3::Outcome::Done) << result.detail.toStdString();
    const TestSounds::Decoded decoded = TestSounds::decode(result.files.value(0));
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.sampleRate, PracticeMp3::SampleRate);
    EXPECT_GT(decoded.peak, 0.05);
    // Spoken at 22,050 Hz and written at 44,100 Hz; the encoder adds at most a frame or two.
    EXPECT_NEAR(double(decoded.frames) / PracticeMp3::SampleRate, expected, 0.1);
    EXPECT_NEAR(double(result.frames) / PracticeMp3::SampleRate, expected, 0.01);
}

} // namespace
