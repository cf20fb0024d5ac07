#pragma once

#include "core/session/Session.h"

#include <QString>

// The interface texts a test shows in its messages (the verdicts, the ends of a round and of the
// test, the banking question), set in the session's first text table, which must hold ids up to
// 600; the first-test tip counts as seen, so that no tip window opens.
inline void setUpTestTexts(Session &s)
{
    QVector<QString> &texts = s.interfaceTexts[0];
    texts[33] = QStringLiteral("End the test");
    texts[77] = QStringLiteral("Correct");
    texts[248] = QStringLiteral("Test complete");
    texts[287] = QStringLiteral("Already on the hot list");
    texts[334] = QStringLiteral("Wrong");
    texts[386] = QStringLiteral("Round");
    texts[387] = QStringLiteral("End of round");
    texts[454] = QStringLiteral("Bank this word?");
    s.saveSetting(s.userSection(QStringLiteral("General\\Tips")), QStringLiteral("FirstTest"),
                  QStringLiteral("1"));
}
