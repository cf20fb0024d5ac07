#pragma once

#include "study/testing/TestPauses.h"

#include <QList>

// Pauses that return at once and note how long they would have waited.
struct FakePauses : TestPauses
{
    QList<int> pauses;
    QList<int> quiet;
    void pause(int milliseconds) override { pauses << milliseconds; }
    void untilQuiet(int milliseconds) override { quiet << milliseconds; }
};
