#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How a test compares an answer with the word it expects, and how the choice board is dealt.
namespace AnswerCheck {

// What Show Answer hands over as the learner's answer.
inline const QString ShowAnswerSentinel = QStringLiteral("XXXXX");

// Right when `expected`, trimmed, equals `given` (already trimmed by the window) with letter case
// ignored. Accents, inner blanks and punctuation must match exactly.
bool isRight(const QString &expected, const QString &given);

// Uniform numbers in [0, 1).
using Random = std::function<double()>;

// The captions of the choice boxes 0 … lastChoiceIndex: box i holds choices[i] (empty beyond
// the list), then for each i the captions of boxes i and j = floor((last − i + 1)·r + i) are
// swapped. Empty boxes take part in the shuffle. Without a generator the system's is used.
QStringList dealBoard(const QStringList &choices, int lastChoiceIndex, const Random &random = {});

} // namespace AnswerCheck
