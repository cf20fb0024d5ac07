// libFuzzer target for the MP3 length scan: the input is an MP3 file (or anything else a learner's
// folder may hold under that name). Its length in seconds must be at least 1 and no more than the
// file's size allows at the lowest bitrate the scan knows; every bitrate index stands for a
// bitrate of the MPEG tables' range.
#include "audio/Mp3Length.h"

#include "fuzz/FuzzSupport.h"

#include <QDir>

#include <cstdint>

namespace {

constexpr const char *Target = "mp3_length_fuzz";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path
        = QDir(FuzzSupport::workFolder(Target)).filePath(QStringLiteral("sound.mp3"));
    FuzzSupport::writeFile(path, data, size);

    const int seconds = Mp3Length::mp3Seconds(path);
    FuzzSupport::check(seconds >= 1, Target, "a file lasts less than a second");
    // 24 kbit/s is the lowest bitrate: 3 bytes a millisecond.
    const std::int64_t longest = std::max<std::int64_t>(1, std::int64_t(size) / 3 / 1000);
    FuzzSupport::check(seconds <= longest, Target, "a file lasts longer than its bytes allow");
    FuzzSupport::check(Mp3Length::mp3Seconds(QString()) == 0, Target, "no file lasts a while");
    for (int index = 0; index < 16; ++index) {
        const int bitrate = Mp3Length::bitrateOfIndex(index);
        FuzzSupport::check(bitrate >= 24 && bitrate <= 320, Target,
                           "a bitrate index gives no MPEG bitrate");
    }
    return 0;
}
