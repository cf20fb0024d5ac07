#pragma once

#include "words/WordLists.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Reads a list file on a thread of its own, so that the window asking for it keeps answering;
// the result comes back on the thread that started the read. Nothing here touches a table: the
// readers only turn a file into words, and the window writes the tables.
//
//     ListReadTask task;
//     connect(&task, &ListReadTask::finished, ...); // the ReadResult, Fault::Cancelled after
//     cancel() task.start(path, session.archivePassword);
class ListReadTask : public QObject
{
    Q_OBJECT

public:
    explicit ListReadTask(QObject *parent = nullptr);
    // Stops a running read and waits for its thread; finished() is not emitted then.
    ~ListReadTask() override;

    // Starts reading `path` (false, and nothing started, while a read is running).
    bool start(const QString &path, const QString &archivePassword);
    // Asks the running read to stop; finished() follows with Fault::Cancelled within moments.
    void cancel();
    bool isRunning() const { return bool(m_thread); }
    // How far the running read has come, 0 to 1000.
    int progress() const;

signals:
    void finished(const WordLists::ReadResult &result);

private:
    void done(const WordLists::ReadResult &result);

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<WordLists::ReadControl> m_control;
};
