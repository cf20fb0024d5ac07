#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProcess;
class QTemporaryDir;

// One external program run: "{work}" in an argument stands for the pipeline's scratch folder and
// "{out}" for the file the pipeline makes. `input` is written to the program's standard input.
struct Command
{
    QString program;
    QStringList arguments;
    QByteArray input;
};

// Commands run in turn, the last of which writes "{out}".
struct Pipeline
{
    QList<Command> steps;
    QString suffix; // of the file made: ".mp3", ".wav"
    QString output; // where the file made is put
};

// Runs pipelines, a few at a time, each in its own scratch folder that goes when it ends. A
// file made is moved to its output whole (through a temporary name beside it), so an interrupted
// run leaves no half-written output.
class PipelineRunner
{
public:
    PipelineRunner(const QString &workFolder, int parallel);
    ~PipelineRunner();
    PipelineRunner(const PipelineRunner &) = delete;
    PipelineRunner &operator=(const PipelineRunner &) = delete;

    // Runs every pipeline; returns what failed first, "" when all made their file. After a
    // failure no further pipeline starts, and those running are finished.
    QString run(const QList<Pipeline> &pipelines);

private:
    struct Slot;

    void fill();
    void startStep(Slot &slot);
    void stepFinished(Slot &slot);
    void deliver(Slot &slot);
    void fail(const QString &message);

    QString m_workFolder;
    int m_parallel;
    QEventLoop m_loop;
    const QList<Pipeline> *m_pipelines = nullptr;
    qsizetype m_next = 0;
    std::vector<std::unique_ptr<Slot>> m_running;
    QString m_failure;
};
