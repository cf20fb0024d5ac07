#pragma once

#include "audio/AudioPlayer.h"
#include "audio/ui/QtAudioBackend.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace bench {

// Times the quick player from each playQuick call to the moment its first samples are handed to
// the output, through the start observer of the backend it makes.
class QuickStartTimer
{
public:
    QuickStartTimer() { m_clock.start(); }

    std::unique_ptr<QtAudioBackend> backend()
    {
        auto backend = std::make_unique<QtAudioBackend>();
        backend->setStartObserver([this](AudioChannel channel) {
            if (channel == AudioChannel::Quick) {
                m_startedAt = m_clock.nsecsElapsed();
                m_started.release();
            }
        });
        return backend;
    }

    // Plays each sound in turn and adds its milliseconds to `ms`; the first play only opens the
    // connection to the server and is not counted. False, said on `err`, when a play did not start.
    bool time(AudioPlayer &player, const QStringList &sounds, std::vector<double> &ms,
              QTextStream &err)
    {
        for (int play = 0; play < sounds.size(); ++play) {
            const qint64 calledAt = m_clock.nsecsElapsed();
            if (player.playQuick(sounds.at(play)) != AudioPlayer::Played::Started
                || !m_started.tryAcquire(1, 2000)) {
                err << "play " << play << " did not start" << Qt::endl;
                return false;
            }
            if (play > 0)
                ms.push_back(double(m_startedAt - calledAt) / 1e6);
            QThread::msleep(40); // let it sound a little before the next one replaces it
        }
        player.stopAll();
        return true;
    }

private:
    QElapsedTimer m_clock;
    std::atomic<qint64> m_startedAt { -1 };
    QSemaphore m_started;
};

} // namespace bench
