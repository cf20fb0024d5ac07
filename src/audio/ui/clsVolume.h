#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class AudioPlayer;
class DialogService;
class PulseConnection;

// The mixer levels of the sound server's lines, read and set through libpulse:
//  - WaveVolume: the default output (the master level);
//  - MicroVolume: the microphone, the recording input (the default input unless one is named);
//  - WaveInVolume: the playback of the program's own sounds (AudioPlayer's playback level);
//  - LineInVolume: an input whose port is a line input, or failing that an auxiliary input;
//  - CD_Volume: an input whose port is a CD input.
// Levels run from each line's minimum to its maximum, 0 … 65536 (the server's 100 %); a line the
// server does not have keeps the bounds 0 and 0 and reads 0. Creating the object connects to
// the server ("No Mixer Found!" when none answers); destroying it disconnects.
class clsVolume : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 WaveVolume READ waveVolume WRITE setWaveVolume)
    Q_PROPERTY(quint32 MicroVolume READ microVolume WRITE setMicroVolume)
    Q_PROPERTY(quint32 WaveInVolume READ waveInVolume WRITE setWaveInVolume)
    Q_PROPERTY(quint32 LineInVolume READ lineInVolume WRITE setLineInVolume)
    Q_PROPERTY(quint32 CD_Volume READ cdVolume WRITE setCdVolume)
    Q_PROPERTY(quint32 MinWaveVolume READ minWaveVolume CONSTANT)
    Q_PROPERTY(quint32 MaxWaveVolume READ maxWaveVolume CONSTANT)
    Q_PROPERTY(quint32 MinMicVolume READ minMicVolume CONSTANT)
    Q_PROPERTY(quint32 MaxMicVolume READ maxMicVolume CONSTANT)
    Q_PROPERTY(quint32 MinWavInVolume READ minWavInVolume CONSTANT)
    Q_PROPERTY(quint32 MaxWavInVolume READ maxWavInVolume CONSTANT)
    Q_PROPERTY(quint32 MinLineInVolume READ minLineInVolume CONSTANT)
    Q_PROPERTY(quint32 MaxLineInVolume READ maxLineInVolume CONSTANT)
    Q_PROPERTY(quint32 MinCDVolume READ minCDVolume CONSTANT)
    Q_PROPERTY(quint32 MaxCDVolume READ maxCDVolume CONSTANT)

public:
    enum class Line { Wave, Micro, WaveIn, LineIn, CD };

    struct Options
    {
        // The server to ask, in libpulse's address form ("unix:/run/…/native"); "" for the
        // user's server.
        QString server;
        // The server's name of the microphone input; "" for the default input.
        QString microphone;
        // Whose playback level WaveInVolume is; the shared player when null.
        AudioPlayer *player = nullptr;
    };

    clsVolume(DialogService &dialogs, const Options &options, QObject *parent = nullptr);
    explicit clsVolume(DialogService &dialogs, QObject *parent = nullptr);
    ~clsVolume() override;

    // Whether a sound server answered.
    bool mixerFound() const;

    // What the sound server says of itself, asked on a connection of its own without any
    // message; nothing when no server answers.
    struct ServerFacts
    {
        QString name;
        QString version;
        QString defaultOutput;
        QString defaultInput;
    };
    static std::optional<ServerFacts> serverFacts(const QString &server = QString());

    // The line's current level; 0 when the line is missing or the query fails.
    quint32 level(Line line) const;
    // Sets the line's level, clamped to its bounds; failures are ignored.
    void setLevel(Line line, quint32 value);
    quint32 minimum(Line line) const;
    quint32 maximum(Line line) const;

    quint32 waveVolume() const { return level(Line::Wave); }
    void setWaveVolume(quint32 value) { setLevel(Line::Wave, value); }
    quint32 microVolume() const { return level(Line::Micro); }
    void setMicroVolume(quint32 value) { setLevel(Line::Micro, value); }
    quint32 waveInVolume() const { return level(Line::WaveIn); }
    void setWaveInVolume(quint32 value) { setLevel(Line::WaveIn, value); }
    quint32 lineInVolume() const { return level(Line::LineIn); }
    void setLineInVolume(quint32 value) { setLevel(Line::LineIn, value); }
    quint32 cdVolume() const { return level(Line::CD); }
    void setCdVolume(quint32 value) { setLevel(Line::CD, value); }

    quint32 minWaveVolume() const { return minimum(Line::Wave); }
    quint32 maxWaveVolume() const { return maximum(Line::Wave); }
    quint32 minMicVolume() const { return minimum(Line::Micro); }
    quint32 maxMicVolume() const { return maximum(Line::Micro); }
    quint32 minWavInVolume() const { return minimum(Line::WaveIn); }
    quint32 maxWavInVolume() const { return maximum(Line::WaveIn); }
    quint32 minLineInVolume() const { return minimum(Line::LineIn); }
    quint32 maxLineInVolume() const { return maximum(Line::LineIn); }
    quint32 minCDVolume() const { return minimum(Line::CD); }
    quint32 maxCDVolume() const { return maximum(Line::CD); }

    // The server's name of the input or output behind a line; "" for a missing line and for
    // the program's own playback.
    QString deviceName(Line line) const;

private:
    struct LineInfo
    {
        enum class Kind { Missing, Output, Input, Playback };
        Kind kind = Kind::Missing;
        QString name;
        quint8 channels = 0;
        quint32 minimum = 0;
        quint32 maximum = 0;
    };
    const LineInfo &info(Line line) const { return m_lines[std::size_t(line)]; }

    std::unique_ptr<PulseConnection> m_pulse;
    AudioPlayer &m_player;
    std::array<LineInfo, 5> m_lines;
};
