/*
 * Checks the choice board of the test screens: how dealBoard shuffles choices using an injected
 * random source, and how ChoiceCover keeps the choices covered by countdown or by button. A board
 * holds one more box than the last index passed, and empty strings fill the boxes beyond the
 * choices.
 */
#include "study/testing/AnswerCheck.h"
#include "study/testing/ChoiceCover.h"

#include <QQueue>

#include <gtest/gtest.h>

TEST(ChoiceBoard, ShuffleSwapsEachBoxWithAPlaceAtOrAfterIt)
{
    // r = 0 keeps every box where it is; r just below 1 swaps box i with the last box.
    const QStringList choices { "a", "b", "c" };
    EXPECT_EQ(AnswerCheck::dealBoard(choices, 3, [] { return 0.0; }),
              (QStringList { "a", "b", "c", "" }));
    EXPECT_EQ(AnswerCheck::dealBoard(choices, 3, [] { return 0.999; }),
              (QStringList { "", "a", "b", "c" }));
    // r = 0.5 on four boxes: j = 2, 2, 3, 3.
    EXPECT_EQ(AnswerCheck::dealBoard(choices, 3, [] { return 0.5; }),
              (QStringList { "c", "a", "", "b" }));
}

TEST(ChoiceBoard, EveryChoiceIsDealtOnce)
{
    QStringList choices;
    for (int i = 1; i <= 20; ++i)
        choices << QStringLiteral("w%1").arg(i);
    for (int run = 0; run < 20; ++run) {
        QStringList board = AnswerCheck::dealBoard(choices, 19);
        board.sort();
        QStringList sorted = choices;
        sorted.sort();
        EXPECT_EQ(board, sorted);
    }
    // Four choices on ten boxes leave six of them empty.
    const QStringList phrases = AnswerCheck::dealBoard(choices.mid(0, 4), 9);
    EXPECT_EQ(phrases.size(), 10);
    EXPECT_EQ(phrases.count(QString()), 6);
}

TEST(ShowChoices, CountdownShowsThreeTwoOneAndOpensOnTheFourthTick)
{
    // 3 is the countdown length in seconds.
    ChoiceCover cover(3);
    cover.apply(ChoiceCover::Countdown);
    EXPECT_TRUE(cover.covered());
    EXPECT_EQ(cover.label(), QStringLiteral("Show choices after 3 seconds"));
    QStringList labels;
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(cover.tick()) << tick;
        EXPECT_TRUE(cover.covered());
        labels << cover.label();
    }
    EXPECT_EQ(labels,
              (QStringList { "Show choices after 3 seconds", "Show choices after 2 seconds",
                             "Show choices after 1 second" }));
    // The fourth tick opens the board, stops the timer and resets the label for the next word.
    EXPECT_TRUE(cover.tick());
    EXPECT_FALSE(cover.covered());
    EXPECT_FALSE(cover.timerRunning());
    EXPECT_EQ(cover.label(), QStringLiteral("Show choices after 3 seconds"));

    // The next word starts the countdown again; Show Choices opens the board at once.
    cover.apply(ChoiceCover::Countdown);
    EXPECT_TRUE(cover.tick() == false && cover.covered());
    cover.uncover();
    EXPECT_FALSE(cover.covered());
    EXPECT_FALSE(cover.tick());
}

TEST(ShowChoices, ModesFromTheSetting)
{
    ChoiceCover cover;
    // Setting 1 waits for the button and runs no timer; the other values tested leave the board
    // open.
    cover.apply(ChoiceCover::modeOf(QStringLiteral("1")));
    EXPECT_TRUE(cover.covered());
    EXPECT_FALSE(cover.timerRunning());
    EXPECT_EQ(cover.label(), QStringLiteral("Show choices when button is pressed"));
    for (const QString &setting :
         { QStringLiteral("0"), QStringLiteral(""), QStringLiteral("7") }) {
        cover.apply(ChoiceCover::modeOf(setting));
        EXPECT_FALSE(cover.covered()) << setting.toStdString();
    }
}
