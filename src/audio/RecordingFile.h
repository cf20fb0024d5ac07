#pragma once

#include <QString>

#include <memory>

struct sf_private_tag;

// A mono MP3 recording being written. The samples go to a hidden temporary file beside the final
// one; commit() closes it and renames it into place, so the final name holds either a whole
// recording or nothing. A recording that is dropped, or whose writing failed, leaves no file.
//
// The MP3 is written at a constant 128 kbit/s, so its length can be measured from its size.
class RecordingFile
{
public:
    ~RecordingFile();
    RecordingFile(const RecordingFile &) = delete;
    RecordingFile &operator=(const RecordingFile &) = delete;

    // Creates the folder of `path` when needed and starts the temporary file. Null when the
    // folder or the file cannot be created; `error` says why.
    static std::unique_ptr<RecordingFile> create(const QString &path, int sampleRate,
                                                 QString *error = nullptr);

    // Appends 16-bit samples. False once writing has failed (disk full, …).
    bool write(const qint16 *samples, qint64 frames);

    // Closes the file and renames it to the final path, replacing an older file there. False,
    // with no file left behind, when writing failed at any point.
    bool commit(QString *error = nullptr);

    QString path() const { return m_path; }
    qint64 frames() const { return m_frames; }
    int sampleRate() const { return m_sampleRate; }

    // The loudest sample so far, 0 … 1.
    double peak() const { return m_peak; }
    // The measure of the recording: its peak, or 0 when nothing louder than the noise of a quiet
    // input was heard.
    double measure() const;
    // Peaks below this count as silence (about -54 dB of full scale).
    static constexpr double SilenceFloor = 1.0 / 512;

private:
    struct Closer
    {
        void operator()(sf_private_tag *file) const;
    };

    RecordingFile() = default;
    void discard();

    std::unique_ptr<sf_private_tag, Closer> m_file;
    QString m_path;
    QString m_temporaryPath;
    int m_sampleRate = 0;
    qint64 m_frames = 0;
    double m_peak = 0;
    QString m_failure;
    bool m_committed = false;
};
