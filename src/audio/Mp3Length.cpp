#include "audio/Mp3Length.h"

#include <QFile>

#include <array>

namespace Mp3Length {

namespace {

constexpr int ScanSize = 4096;
// Positions (0-based) where a header may start: its bitrate byte must lie in the bytes read.
constexpr int LastHeaderStart = ScanSize - 5;

bool isFrameSync(unsigned char first, unsigned char second)
{
    return first == 0xFF && ((second >= 0xF2 && second <= 0xF7) || second >= 0xFA);
}

} // namespace

int bitrateOfIndex(int index)
{
    if (index <= 5)
        return index * 8 + 24;
    if (index <= 9)
        return index * 16 - 16;
    if (index <= 13)
        return index * 32 - 160;
    return 320;
}

int mp3Seconds(const QString &path)
{
    if (path.isEmpty())
        return 0;

    // A file shorter than the scan leaves the rest of the buffer zero.
    std::array<unsigned char, ScanSize> head {};
    QFile file(path);
    qint64 size = 0;
    if (file.open(QIODevice::ReadOnly)) {
        size = file.size();
        file.read(reinterpret_cast<char *>(head.data()), ScanSize);
    }

    // The first frame header. When there is none the scan ends one place past its last position
    // and the bitrate byte is taken from there.
    int start = 0;
    while (start <= LastHeaderStart && !isFrameSync(head[start], head[start + 1]))
        ++start;
    const int bitrate = bitrateOfIndex(head[start + 2] >> 4);

    const qint64 seconds = size / ((bitrate + 4) / 8) / 1000;
    return seconds < 1 ? 1 : int(seconds);
}

} // namespace Mp3Length
