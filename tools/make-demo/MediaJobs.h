#pragma once

#include "make-demo/PipelineRunner.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A media file made by running commands in turn (speech, then encoding), copied to every target.
struct MediaJob
{
    QList<Command> steps;
    QString suffix; // of the file made: ".mp3", ".wav"
    QStringList targets;
};

// Makes media files by running external programs, several at a time, and keeps every file made
// in a cache folder under a hash of the commands that made it, so that a second build with the
// same words runs nothing.
class MediaJobs
{
public:
    MediaJobs(const QString &cacheFolder, int parallel);

    // Jobs with the same commands are made once, for all their targets.
    void add(const MediaJob &job);
    int size() const { return int(m_order.size()); }

    // Makes what the cache lacks and copies every file to its targets. Throws BuildError on the
    // first command that fails, after the commands already running have ended.
    void run();

    int made() const { return m_made; }
    int reused() const { return m_reused; }

    // Whether `program` can be run (it is found on the PATH).
    static bool available(const QString &program);

private:
    QString cachePath(const QString &key) const;

    QString m_cacheFolder;
    int m_parallel;
    QHash<QString, MediaJob> m_jobs;
    QStringList m_order;
    int m_made = 0;
    int m_reused = 0;
};
