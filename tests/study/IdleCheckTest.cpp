#include "study/timekeeping/IdleCheck.h"
#include "study/TkFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs checks once a second from `from` to `to` seconds with the cursor still and no keys;
// returns the first second at which the learner was idle, or -1.
int firstIdleSecond(IdleCheck &check, Session &session, int limit, int from, int to,
                    QPoint cursor = {})
{
    for (int t = from; t <= to; ++t) {
        check.check(session, limit, t, cursor, false);
        if (session.clockStopped)
            return t;
    }
    return -1;
}

} // namespace

TEST(IdleCheckTest, QuietForTheLimitStopsTheClockAndActivityRestartsIt)
{
    for (const int limit : { 10, 60 }) {
        SCOPED_TRACE(limit);
        TkFixture fx;
        IdleCheck check;
        // The quiet time begins at the first check (0 s); the check after limit quiet seconds
        // declares the learner idle.
        EXPECT_EQ(firstIdleSecond(check, fx.session, limit, 0, 200), limit + 1);
        EXPECT_TRUE(check.idleDeclared());

        // Still quiet: stays idle.
        EXPECT_EQ(firstIdleSecond(check, fx.session, limit, limit + 2, limit + 30), limit + 2);

        // The cursor moves: the clock runs again at once, and a new quiet time begins.
        check.check(fx.session, limit, 100, QPoint(5, 5), false);
        EXPECT_FALSE(fx.session.clockStopped);
        EXPECT_FALSE(check.idleDeclared());
        EXPECT_EQ(firstIdleSecond(check, fx.session, limit, 101, 300, QPoint(5, 5)),
                  100 + limit + 1);
    }
}

TEST(IdleCheckTest, KeysAndNotedActivityCountAsActivity)
{
    TkFixture fx;
    IdleCheck check;
    for (int t = 0; t <= 30; ++t) {
        // A key every fifth second, an answer noted by the window on the others.
        const bool key = t % 5 == 0;
        fx.session.activityNoted = !key && t % 5 == 3;
        check.check(fx.session, 3, t, {}, key);
        EXPECT_FALSE(fx.session.clockStopped) << t;
        EXPECT_FALSE(fx.session.activityNoted) << "the check takes the noted activity";
    }
    EXPECT_EQ(firstIdleSecond(check, fx.session, 3, 31, 60), 31 + 3);
    fx.session.activityNoted = true;
    check.check(fx.session, 3, 40, {}, false);
    EXPECT_FALSE(fx.session.clockStopped);
}

TEST(IdleCheckTest, ResetStartsANewQuietTime)
{
    TkFixture fx;
    IdleCheck check;
    EXPECT_EQ(firstIdleSecond(check, fx.session, 10, 0, 8), -1);
    check.reset();
    EXPECT_EQ(firstIdleSecond(check, fx.session, 10, 500, 600), 511);
}
