#include "words/ListReadTask.h"

#include <QThread>

ListReadTask::ListReadTask(QObject *parent)
    : QObject(parent)
{ }

ListReadTask::~ListReadTask()
{
    if (m_thread) {
        m_control->cancel();
        m_thread->wait();
    }
}

bool ListReadTask::start(const QString &path, const QString &archivePassword)
{
    if (m_thread)
        return false;
    m_control = std::make_shared<WordLists::ReadControl>();
    const std::shared_ptr<WordLists::ReadControl> control = m_control;
    m_thread.reset(QThread::create([this, control, path, archivePassword] {
        const WordLists::ReadResult result
            = WordLists::readFile(path, archivePassword, control.get());
        // Posted to this object's thread; dropped when the object is gone by then (the
        // destructor waits for this thread, so it cannot be gone before the post).
        QMetaObject::invokeMethod(
            this, [this, result] { done(result); }, Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("list reader"));
    m_thread->start();
    return true;
}

void ListReadTask::cancel()
{
    if (m_control)
        m_control->cancel();
}

int ListReadTask::progress() const
{
    return m_control ? m_control->progress() : 0;
}

void ListReadTask::done(const WordLists::ReadResult &result)
{
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
    emit finished(result);
}
