/*
 * Records mono 16-bit samples from an audio input into a RecordingFile, and puts the result at the
 * requested path on stop. start() first drops any recording in progress and checks for a sound
 * device. It then opens the file and starts a QAudioSource whose readyRead signal drives
 * takeSamples(), which hands whole samples to the file. stop() drains the input, can give the old
 * file a second name, and then commits. abandon() tears down the source and the file without
 * committing; the destructor and every failed start use it.
 */
#include "audio/ui/Recorder.h"

#include "audio/AudioPlayer.h"
#include "audio/RecordingFile.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"

#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <filesystem>

namespace {

// Title of every warning the recorder shows.
const QString RecordTitle = QStringLiteral("Record");

// A second name for the file at `path` (a hard link, or a copy where links are refused).
bool keepCopy(const QString &path, const QString &keptAs)
{
    // Any file already at keptAs is removed first, because create_hard_link fails when the target
    // name exists.
    QFile::remove(keptAs);
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(path).constData(),
                                      QFile::encodeName(keptAs).constData(), error);
    // True when the link was made; when linking failed, true only if the plain copy succeeds.
    return !error || QFile::copy(path, keptAs);
}

} // namespace

Recorder::Recorder(Session &session, DialogService &dialogs, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_dialogs(dialogs)
{ }

Recorder::~Recorder()
{
    // Stops any running source and drops the uncommitted file.
    abandon();
}

QList<QAudioDevice> Recorder::inputDevices()
{
    return QMediaDevices::audioInputs();
}

QStringList Recorder::inputNames()
{
    QStringList names;
    for (const QAudioDevice &device : inputDevices())
        names << device.description();
    return names;
}

QList<MicrophoneChoice::Input> Recorder::inputs()
{
    QList<MicrophoneChoice::Input> inputs;
    for (const QAudioDevice &device : inputDevices())
        inputs.append({ QString::fromUtf8(device.id()), device.description() });
    return inputs;
}

int Recorder::defaultInputIndex()
{
    // Matched by id rather than by object; with inputs A, B and B as the default, the result is 1.
    const QByteArray id = QMediaDevices::defaultAudioInput().id();
    const QList<QAudioDevice> devices = inputDevices();
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).id() == id)
            return i;
    return -1;
}

QAudioDevice Recorder::inputDevice(int micDevice)
{
    const QList<QAudioDevice> devices = inputDevices();
    // Any index outside the list, such as -1 or one saved while more inputs were present, falls
    // back to the default input.
    if (micDevice >= 0 && micDevice < devices.size())
        return devices.at(micDevice);
    return QMediaDevices::defaultAudioInput();
}

bool Recorder::start(const QString &path, const QString &keepReplacedAs)
{
    // Drops a recording still in progress without saving it, so start() can be called at any time.
    abandon();
    // Reset before any early return, so measure() never reports an earlier recording after a
    // failed start.
    m_measure = 0;
    m_path = path;
    m_keepReplacedAs = keepReplacedAs;
    m_replaced.clear();
    AudioPlayer &audio = AudioPlayer::shared();
    if (!audio.hasSoundDevice()) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, m_session.text(177));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Any playing sound is stopped before the input is opened.
    audio.stopAll();

    QString why;
    m_file = RecordingFile::create(path, SampleRate, &why);
    if (!m_file) {
        tell(QStringLiteral("Unable to record to ") + QDir::toNativeSeparators(path)
             + QLatin1Char('\n') + why);
        return false;
    }
    const QAudioDevice device = inputDevice(m_session.micDevice);
    // inputDevice() already falls back to the default, so a null device means no input exists;
    // abandon() drops the file just created.
    if (device.isNull()) {
        abandon();
        tell(QStringLiteral("Unable to record: no microphone or other sound input was found"));
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_source = std::make_unique<QAudioSource>(device, format);
    // Returns the QIODevice the source pushes samples into; the source keeps ownership of it.
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        abandon();
        tell(QStringLiteral("Unable to record from ") + device.description());
        return false;
    }
    // From here on, each readyRead moves the available samples into the file.
    connect(m_input, &QIODevice::readyRead, this, &Recorder::takeSamples);
    return true;
}

void Recorder::takeSamples()
{
    if (!m_input || !m_file)
        return;
    QByteArray bytes = m_partial + m_input->readAll();
    // Rounds down to whole 16-bit samples: 7 bytes with nothing left over before give 6 bytes
    // written as 3 samples, and the odd byte waits in m_partial for the next call.
    const qsizetype whole = bytes.size() - bytes.size() % qsizetype(sizeof(qint16));
    m_partial = bytes.mid(whole);
    m_file->write(reinterpret_cast<const qint16 *>(bytes.constData()),
                  whole / qsizetype(sizeof(qint16)));
}

bool Recorder::stop()
{
    if (!m_source)
        return false;
    // Reads what the input still holds before the source stops; m_input is cleared before the
    // reset because the source owns it.
    takeSamples();
    m_source->stop();
    m_input = nullptr;
    m_source.reset();
    // Moved out of the member so the file is released on every return below and the recorder is no
    // longer recording.
    std::unique_ptr<RecordingFile> file = std::move(m_file);
    // The file being replaced gets a second name first, so that the path always holds one
    // whole recording, the old one or the new one.
    const bool keeping = !m_keepReplacedAs.isEmpty() && QFileInfo::exists(m_path)
        && keepCopy(m_path, m_keepReplacedAs);
    QString why;
    // If the commit fails, the old recording is still at the path, so the second name made for it
    // is removed again.
    if (!file->commit(&why)) {
        if (keeping)
            QFile::remove(m_keepReplacedAs);
        m_measure = 0;
        tell(QStringLiteral("Unable to save the recording ") + QDir::toNativeSeparators(m_path)
             + QLatin1Char('\n') + why);
        return false;
    }
    // measure() is set only after a successful commit.
    m_measure = file->measure();
    if (keeping)
        m_replaced = m_keepReplacedAs;
    return true;
}

void Recorder::tell(const QString &text)
{
    m_dialogs.warning(RecordTitle, text);
}

void Recorder::abandon()
{
    if (m_source) {
        m_input = nullptr;
        m_source->stop();
        m_source.reset();
    }
    m_file.reset(); // an uncommitted file removes its temporary file
    // Discards an odd byte left from the input, so the next recording starts on a sample boundary.
    m_partial.clear();
}
