/*
 * Compares typed answers with the expected word and deals the choice-board captions with a swap
 * shuffle driven by a uniform generator.
 */
#include "study/testing/AnswerCheck.h"

#include <QRandomGenerator>

#include <cmath>

namespace AnswerCheck {

bool isRight(const QString &expected, const QString &given)
{
    return expected.trimmed().toLower() == given.toLower();
}

QStringList dealBoard(const QStringList &choices, int lastChoiceIndex, const Random &random)
{
    const Random draw = random
        ? random
        : Random([] { return float(QRandomGenerator::global()->generateDouble()); });
    QStringList board;
    for (int i = 0; i <= lastChoiceIndex; ++i)
        board << choices.value(i);
    for (int i = 0; i <= lastChoiceIndex; ++i) {
        // r is held just below 1 so that j never passes lastChoiceIndex. For example, with last 3,
        // i 1 and r 0.5, j is floor(3·0.5 + 1) = 2.
        const double r = std::clamp(draw(), 0.0, std::nextafter(1.0, 0.0));
        const int j
            = std::clamp(int(std::floor((lastChoiceIndex - i + 1) * r + i)), i, lastChoiceIndex);
        board.swapItemsAt(i, j);
    }
    return board;
}

} // namespace AnswerCheck
