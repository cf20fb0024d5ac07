#pragma once

#include "audio/MicrophoneChoice.h"

#include <QAudioDevice>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class DialogService;
class QAudioSource;
class QIODevice;
class RecordingFile;
struct Session;

// Records the learner's voice from the chosen input device (session.micDevice, an index into
// the system's audio inputs) into an MP3 file at 44,100 samples per second, one channel.
//
//     Recorder recorder(session, dialogs);
//     if (recorder.start(path)) { ... recording ... }
//     ... Stop: if (recorder.stop() && recorder.measure() == 0) { nothing was heard }
//
// The recording is written to a temporary file and only becomes `path` when stop() succeeds:
// an older file at `path` stays untouched until then, so a recording that is given up (the
// recorder is destroyed while recording) or that cannot be written leaves the older file as it
// was, or no file when there was none. Every problem is told to the learner through the dialog
// service.
class Recorder : public QObject
{
    Q_OBJECT

public:
    Recorder(Session &session, DialogService &dialogs, QObject *parent = nullptr);
    ~Recorder() override;

    // The system's audio inputs in the order micDevice counts them, and their names.
    static QList<QAudioDevice> inputDevices();
    static QStringList inputNames();
    // The same inputs by id and name, and the position of the system's default input among
    // them (-1 when it is not listed).
    static QList<MicrophoneChoice::Input> inputs();
    static int defaultInputIndex();
    // The input micDevice stands for; the default input when the index is out of range.
    static QAudioDevice inputDevice(int micDevice);

    // Starts recording into `path`: without an output device shows interface text 177 in the
    // message window; otherwise creates the folder, stops all playback and starts recording.
    // An older file at `path` is replaced only when stop() saves the new recording; with
    // `keepReplacedAs`, the replaced file is then kept under that name (see replacedFile()).
    // False when recording did not start.
    bool start(const QString &path, const QString &keepReplacedAs = QString());

    // Ends the recording and puts the file in place. False (after telling the learner) when the
    // file could not be written; what was at the path before is left as it was then.
    bool stop();

    // After a stop() that saved: where the file the recording replaced was kept (the
    // keepReplacedAs of start()); empty when nothing was replaced or nothing was to be kept.
    QString replacedFile() const { return m_replaced; }

    bool isRecording() const { return m_source != nullptr; }
    QString path() const { return m_path; }

    // The measure of the last recording: its peak level, 0 … 1, and 0 when nothing was heard.
    double measure() const { return m_measure; }

    static constexpr int SampleRate = 44100;

private:
    void takeSamples();
    void tell(const QString &text);
    void abandon();

    Session &m_session;
    DialogService &m_dialogs;
    std::unique_ptr<RecordingFile> m_file;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr; // owned by m_source
    QByteArray m_partial; // bytes of an incomplete sample
    QString m_path;
    QString m_keepReplacedAs;
    QString m_replaced;
    double m_measure = 0;
};
