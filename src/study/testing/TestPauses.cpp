/*
 * Implements the event-loop pauses through one helper that spins a local event loop, checked by a
 * polling timer, until a condition holds or the time runs out.
 */
#include "study/testing/TestPauses.h"

#include "audio/AudioPlayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

TestPauses::~TestPauses() = default;

namespace {

// Runs the event loop without user input until `done` says so or the time is up.
template<typename Done> void waitWithoutInput(int milliseconds, Done done)
{
    if (milliseconds <= 0 || done())
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() >= milliseconds)
            loop.quit();
    });
    // Polls at most every 40 ms; a 25 ms wait is checked once, after 25 ms.
    poll.start(std::min(milliseconds, 40));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void EventLoopPauses::pause(int milliseconds)
{
    waitWithoutInput(milliseconds, [] { return false; });
}

void EventLoopPauses::untilQuiet(int milliseconds)
{
    waitWithoutInput(milliseconds, [] {
        // Ends early once the quick channel stops playing.
        return AudioPlayer::shared().backend().state(AudioChannel::Quick) != PlayState::Playing;
    });
}
