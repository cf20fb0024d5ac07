/*
 * Deduplicates media jobs by a SHA-256 key of their commands and output suffix, lets
 * PipelineRunner make only the files missing from a cache folder, and then copies each cached file
 * to all targets of its job. Every job must be added before run. m_order keeps the keys in
 * first-added order, and both the pipelines and the copies follow that order.
 */
#include "make-demo/MediaJobs.h"

#include "make-demo/BuildError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The key covers each step's program, arguments and standard input, plus the suffix. Separator
// bytes between the parts make arguments "ab","" hash differently from "a","b".
QString keyOf(const MediaJob &job)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Command &step : job.steps) {
        hash.addData(step.program.toUtf8());
        for (const QString &argument : step.arguments) {
            hash.addData(QByteArrayView("\x1f", 1));
            hash.addData(argument.toUtf8());
        }
        hash.addData(QByteArrayView("\x1e", 1));
        hash.addData(step.input);
        hash.addData(QByteArrayView("\x1d", 1));
    }
    hash.addData(job.suffix.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

MediaJobs::MediaJobs(const QString &cacheFolder, int parallel)
    : m_cacheFolder(cacheFolder)
    , m_parallel(parallel)
{ }

bool MediaJobs::available(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void MediaJobs::add(const MediaJob &job)
{
    const QString key = keyOf(job);
    auto it = m_jobs.find(key);
    if (it == m_jobs.end()) {
        m_jobs.insert(key, job);
        m_order << key;
        return;
    }
    // A job whose key is already known only adds its new targets; the steps and suffix kept are
    // those of the first job added.
    for (const QString &target : job.targets) {
        if (!it->targets.contains(target))
            it->targets << target;
    }
}

QString MediaJobs::cachePath(const QString &key) const
{
    // Files are spread over subfolders named by the key's first two hex characters: key "3fa9…"
    // with suffix ".mp3" goes to <cache>/3f/3fa9….mp3.
    return m_cacheFolder + QLatin1Char('/') + key.left(2) + QLatin1Char('/') + key
        + m_jobs[key].suffix;
}

void MediaJobs::run()
{
    if (!QDir().mkpath(m_cacheFolder))
        throw BuildError(QStringLiteral("cannot create the cache folder %1").arg(m_cacheFolder));

    QList<Pipeline> missing;
    for (const QString &key : std::as_const(m_order)) {
        if (!QFileInfo::exists(cachePath(key)))
            missing.append({ m_jobs[key].steps, m_jobs[key].suffix, cachePath(key) });
    }
    PipelineRunner runner(m_cacheFolder, m_parallel);
    if (const QString failure = runner.run(missing); !failure.isEmpty())
        throw BuildError(failure);
    // made counts the pipelines run and reused the jobs already cached; both are set only when the
    // runner reports no failure.
    m_made = int(missing.size());
    m_reused = int(m_order.size()) - m_made;

    for (const QString &key : std::as_const(m_order)) {
        const QString cached = cachePath(key);
        for (const QString &target : m_jobs[key].targets) {
            QDir().mkpath(QFileInfo(target).path());
            QFile::remove(target);
            if (!QFile::copy(cached, target))
                throw BuildError(QStringLiteral("cannot copy %1 to %2").arg(cached, target));
        }
    }
}
