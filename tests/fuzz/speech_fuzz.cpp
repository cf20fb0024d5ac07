// libFuzzer target for the synthetic voice: the input is a word's text as an imported word list
// brings it, and also a sound source as it might arrive in place of a file's path. The text is
// spoken as plain text (no markup, no phoneme codes) and must give a bounded amount of sound; a
// source that parses must parse back to itself.
#include "audio/SpeechSynthesizer.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

constexpr const char *Target = "speech_fuzz";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(FuzzSupport::bytes(data, size));
    if (const auto request = SpeechRequest::fromSource(input)) {
        FuzzSupport::check(SpeechRequest::fromSource(request->toSource()) == request, Target,
                           "a source does not parse back to its request");
        FuzzSupport::check(!request->voice.contains(QLatin1Char(':')), Target,
                           "a voice holds the separator");
    }

    SpeechSynthesizer &synthesizer = SpeechSynthesizer::shared();
    FuzzSupport::check(synthesizer.available(), Target, "eSpeak NG is not installed");
    SpeechRequest request;
    request.voice = QStringLiteral("roa/es");
    request.text = input;
    const auto spoken = synthesizer.speak(request).get();
    // At the slowest a letter takes well under a second; the text is cut to its first 500.
    const qsizetype letters = std::min<qsizetype>(input.size(), SpeechRequest::MaxTextLength);
    FuzzSupport::check(spoken->seconds() <= 2.0 + double(letters), Target,
                       "a text gives more sound than its letters can");
    synthesizer.clearCache();
    return 0;
}
