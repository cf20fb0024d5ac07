#pragma once

#include <QString>

// The length of an MP3 file, worked out from its size and the bitrate of its first frame header.
namespace Mp3Length {

// Whole seconds of the file at `path`: 0 for an empty path, otherwise at least 1. The file is
// taken to have a constant bitrate; tags and every other byte count as audio.
int mp3Seconds(const QString &path);

// The bitrate in kbit/s that a header's bitrate index (0 … 15) stands for.
int bitrateOfIndex(int index);

} // namespace Mp3Length
