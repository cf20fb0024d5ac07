/*
 * Finds the test server's devices through the system's audio device lists. The server counts as
 * answering only when an output exists and inputs with the ids sine and silence are listed.
 */
#include "audio/ui/SoundServer.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace SoundServer {

bool answers()
{
    return !QMediaDevices::audioOutputs().isEmpty() && inputIndex("sine") >= 0
        && inputIndex("silence") >= 0;
}

QString address()
{
    return qEnvironmentVariable("PULSE_SERVER");
}

int inputIndex(const QByteArray &id)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int i = 0; i < inputs.size(); ++i)
        if (inputs.at(i).id() == id)
            return i;
    return -1;
}

} // namespace SoundServer
