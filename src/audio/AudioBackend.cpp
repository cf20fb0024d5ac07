#include "AudioBackend.h"

AudioBackend::~AudioBackend() = default;

QString channelName(AudioChannel channel)
{
    switch (channel) {
    case AudioChannel::Polled:
        return QStringLiteral("MP3_Device");
    case AudioChannel::Quick:
        return QStringLiteral("Mp3");
    case AudioChannel::Notice:
        break;
    }
    return QStringLiteral("Notice");
}
