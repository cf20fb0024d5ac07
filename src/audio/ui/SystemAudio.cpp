/*
 * Installs the system audio backend in the shared player for this object's lifetime, and reverts
 * to the null backend afterwards.
 */
#include "audio/ui/SystemAudio.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/QtAudioBackend.h"

#include <QAudioDevice>
#include <QMediaDevices>

SystemAudio::SystemAudio()
{
    AudioPlayer::shared().setBackend(std::make_unique<DeferredAudioBackend>(&makeBackend));
}

SystemAudio::~SystemAudio()
{
    AudioPlayer::shared().setBackend(std::make_unique<NullAudioBackend>());
}

std::unique_ptr<AudioBackend> SystemAudio::makeBackend()
{
    // With no output device, the null backend is used.
    if (QMediaDevices::audioOutputs().isEmpty())
        return std::make_unique<NullAudioBackend>();
    return std::make_unique<QtAudioBackend>();
}
