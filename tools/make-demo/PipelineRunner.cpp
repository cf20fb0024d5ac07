/*
 * Runs pipelines of external processes inside a local QEventLoop. run queues fill, which starts up
 * to m_parallel slots. Each slot runs its steps one after another: a step's finished signal queues
 * the next step or, after the last one, delivers the made file and queues fill again. The loop
 * quits when fill finds no slot running. After the first failure, recorded by fail, no new
 * pipeline starts, the running ones finish, and run returns that message.
 */
#include "make-demo/PipelineRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// A pipeline being run: its scratch folder, the step that runs now and its process.
struct PipelineRunner::Slot
{
    // Points into the list given to run, so that list must outlive the run.
    const Pipeline *pipeline = nullptr;
    int step = 0;
    bool done = false;
    // Owned by the slot, so its scratch folder is removed when fill erases the finished slot.
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<QProcess> process;

    // The file the last step writes through "{out}": "<work>/out.mp3" for the suffix ".mp3".
    QString madeFile() const { return work->filePath(QStringLiteral("out") + pipeline->suffix); }
};

namespace {

QString describe(const Command &command)
{
    return command.program + QLatin1Char(' ') + command.arguments.join(QLatin1Char(' '));
}

} // namespace

PipelineRunner::PipelineRunner(const QString &workFolder, int parallel)
    : m_workFolder(workFolder)
    , m_parallel(qMax(1, parallel))
{ }

PipelineRunner::~PipelineRunner() = default;

QString PipelineRunner::run(const QList<Pipeline> &pipelines)
{
    m_pipelines = &pipelines;
    m_next = 0;
    m_failure.clear();
    if (pipelines.isEmpty())
        return {};
    // Queued so that fill runs inside the loop started next; a direct call could quit the loop
    // before exec begins.
    QMetaObject::invokeMethod(
        &m_loop, [this] { fill(); }, Qt::QueuedConnection);
    m_loop.exec();
    m_pipelines = nullptr;
    return m_failure;
}

void PipelineRunner::fail(const QString &message)
{
    if (m_failure.isEmpty())
        m_failure = message;
}

// Frees the slots of the pipelines that ended and starts new ones; ends the run when none is
// left running.
void PipelineRunner::fill()
{
    // Finished slots are erased here, from a queued call, and not inside the signal handlers of
    // their own process.
    std::erase_if(m_running, [](const std::unique_ptr<Slot> &slot) { return slot->done; });
    while (m_failure.isEmpty() && m_next < m_pipelines->size()
           && int(m_running.size()) < m_parallel) {
        auto slot = std::make_unique<Slot>();
        slot->pipeline = &(*m_pipelines)[m_next++];
        slot->work = std::make_unique<QTemporaryDir>(m_workFolder + QStringLiteral("/work-XXXXXX"));
        if (!slot->work->isValid()) {
            fail(QStringLiteral("cannot create a work folder in %1").arg(m_workFolder));
            break;
        }
        m_running.push_back(std::move(slot));
        startStep(*m_running.back());
    }
    if (m_running.empty())
        m_loop.quit();
}

void PipelineRunner::startStep(Slot &slot)
{
    const Command &command = slot.pipeline->steps[slot.step];
    QStringList arguments;
    for (QString argument : command.arguments) {
        argument.replace(QStringLiteral("{work}"), slot.work->path());
        argument.replace(QStringLiteral("{out}"), slot.madeFile());
        arguments << argument;
    }
    slot.process = std::make_unique<QProcess>();
    QProcess *process = slot.process.get();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // The lambdas hold a reference to the slot. It stays valid because each slot is heap-allocated
    // and erased only after done is set.
    QObject::connect(process, &QProcess::finished, &m_loop, [this, &slot] { stepFinished(slot); });
    QObject::connect(
        process, &QProcess::errorOccurred, &m_loop, [this, &slot](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return; // finished() follows
            // A process that never started emits no finished signal, so the slot is ended and fill
            // is queued here instead.
            fail(QStringLiteral("cannot start %1: %2")
                     .arg(slot.pipeline->steps[slot.step].program, slot.process->errorString()));
            slot.done = true;
            QMetaObject::invokeMethod(
                &m_loop, [this] { fill(); }, Qt::QueuedConnection);
        });
    process->start(command.program, arguments);
    // The write channel is closed even when there is no input, so a program reading standard input
    // sees its end instead of waiting.
    if (!command.input.isEmpty())
        process->write(command.input);
    process->closeWriteChannel();
}

void PipelineRunner::stepFinished(Slot &slot)
{
    QProcess &process = *slot.process;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fail(QStringLiteral("%1 failed (%2): %3")
                 .arg(describe(slot.pipeline->steps[slot.step]))
                 .arg(process.exitCode())
                 .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
        slot.done = true;
    } else if (++slot.step < slot.pipeline->steps.size()) {
        // The next step starts once this process has delivered its last signal.
        QMetaObject::invokeMethod(
            &m_loop, [this, &slot] { startStep(slot); }, Qt::QueuedConnection);
        return;
    } else {
        deliver(slot);
        slot.done = true;
    }
    QMetaObject::invokeMethod(
        &m_loop, [this] { fill(); }, Qt::QueuedConnection);
}

void PipelineRunner::deliver(Slot &slot)
{
    const QString made = slot.madeFile();
    const QString output = slot.pipeline->output;
    const QString partial = output + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(output).path());
    QFile::remove(partial);
    // An empty or absent made file is a failure, even when every step exited with code 0.
    if (QFileInfo(made).size() <= 0) {
        fail(QStringLiteral("no output from %1").arg(describe(slot.pipeline->steps.last())));
        return;
    }
    QFile::remove(output);
    // Copying to "<output>.part" and renaming means a half-written file never carries the output
    // name, which is the only name MediaJobs checks in its cache.
    if (!QFile::copy(made, partial) || !QFile::rename(partial, output)) {
        QFile::remove(partial);
        fail(QStringLiteral("cannot write %1").arg(output));
    }
}
