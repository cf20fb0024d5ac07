#pragma once

#include <QByteArray>
#include <QString>

// The private sound server of the test run (scripts/pulse-test-server.sh), when one answers:
// a null output, a sine input ("sine"), an input that records silence ("silence") and one that
// records the null output ("nullmon").
namespace SoundServer {

// True when the server answers with its devices.
bool answers();
// The address the tests' clients use ("" for the user's own server).
QString address();
// The index of the input with this server name in the system's list of inputs; -1 if none.
int inputIndex(const QByteArray &id);

} // namespace SoundServer

#define SKIP_WITHOUT_SOUND_SERVER()                                                                \
    do {                                                                                           \
        if (!SoundServer::answers())                                                               \
            GTEST_SKIP() << "no test sound server (scripts/pulse-test-server.sh)";                 \
    } while (false)
