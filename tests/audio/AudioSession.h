#pragma once

#include "core/session/Session.h"
#include "support/TempDir.h"

#include <QString>

// A session for tests of playing and recording: a user, settings in the test's own folder, the
// installation root as programParent with the program folder below it, and the learner's data
// folder.
struct AudioSession
{
    AudioSession();

    // Creates the file `relative` below the installation root with the given bytes.
    QString installFile(const QString &relative, const QByteArray &bytes = "sound") const;

    TempDir dir;
    Session session;
};
