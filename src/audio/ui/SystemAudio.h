#pragma once

#include <memory>

class AudioBackend;

// Puts the system's audio output behind AudioPlayer::shared() for its lifetime: the Qt
// Multimedia backend when the system has an output device, the null backend when it has none,
// chosen when the first sound is played.
// The program makes one right after its QApplication:
//
//     QApplication app(argc, argv);
//     SystemAudio audio;
class SystemAudio
{
public:
    SystemAudio();
    // Stops every sound and leaves the shared player with the null backend.
    ~SystemAudio();
    SystemAudio(const SystemAudio &) = delete;
    SystemAudio &operator=(const SystemAudio &) = delete;

    static std::unique_ptr<AudioBackend> makeBackend();
};
