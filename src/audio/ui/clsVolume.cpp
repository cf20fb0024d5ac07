/*
 * Reads and sets mixer levels through libpulse with a blocking main loop. PulseConnection sends
 * one request at a time and iterates the loop until the reply callback has filled a local struct,
 * or until a two-second deadline passes. clsVolume connects once in its constructor and resolves
 * each of its five lines to a server device name, channel count and bounds. After that it asks or
 * sets the server on every level() or setLevel() call. The program's own playback line goes to the
 * AudioPlayer instead of the server.
 */
#include "audio/ui/clsVolume.h"

#include "audio/AudioPlayer.h"
#include "audio/MixerLines.h"
#include "core/session/DialogService.h"

#include <QDeadlineTimer>
#include <QList>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <optional>

namespace {

// Limit for connecting and for each request; every wait gets its own deadline.
constexpr int ReplyTimeoutMs = 2000;

// Deleters that let unique_ptr release libpulse objects; a context is disconnected before its last
// reference is dropped.
struct MainloopFree
{
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};
struct ContextClose
{
    void operator()(pa_context *context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct OperationUnref
{
    void operator()(pa_operation *operation) const { pa_operation_unref(operation); }
};

using Operation = std::unique_ptr<pa_operation, OperationUnref>;

// Filled by takeDevice; found stays false when the server lists no device by that name.
struct DeviceReply
{
    bool found = false;
    pa_cvolume volume {};
};

// libpulse calls this once per device with eol 0, and once more with eol non-zero at the end of
// the list with info null; only the item call is taken.
template<typename Info> void takeDevice(pa_context *, const Info *info, int eol, void *data)
{
    auto *reply = static_cast<DeviceReply *>(data);
    if (eol == 0 && info) {
        reply->found = true;
        reply->volume = info->volume;
    }
}

struct ServerReply
{
    QString defaultOutput;
    QString defaultInput;
    QString name;
    QString version;
};

void takeServer(pa_context *, const pa_server_info *info, void *data)
{
    auto *reply = static_cast<ServerReply *>(data);
    // info can be null when the query fails; the reply then keeps empty names.
    if (info) {
        reply->defaultOutput = QString::fromUtf8(info->default_sink_name);
        reply->defaultInput = QString::fromUtf8(info->default_source_name);
        reply->name = QString::fromUtf8(info->server_name);
        reply->version = QString::fromUtf8(info->server_version);
    }
}

void takeInput(pa_context *, const pa_source_info *info, int eol, void *data)
{
    if (eol != 0 || !info)
        return;
    MixerLines::Input input;
    input.name = QString::fromUtf8(info->name);
    // A source that monitors a sink carries a valid monitor_of_sink index; ordinary inputs carry
    // PA_INVALID_INDEX.
    input.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    if (const pa_source_port_info *port = info->active_port) {
        input.portName = QString::fromUtf8(port->name);
        // Ports of other types leave portKind at its default.
        if (port->type == PA_DEVICE_PORT_TYPE_LINE)
            input.portKind = MixerLines::PortKind::LineIn;
        else if (port->type == PA_DEVICE_PORT_TYPE_AUX)
            input.portKind = MixerLines::PortKind::Aux;
    }
    static_cast<QList<MixerLines::Input> *>(data)->append(input);
}

// Records the server's verdict on a set-volume request; wait() alone only says the request
// finished.
void takeSuccess(pa_context *, int success, void *data)
{
    *static_cast<bool *>(data) = success != 0;
}

} // namespace

// A connection to the sound server, driven synchronously: each request runs the main loop until
// its reply arrives or the reply is overdue.
class PulseConnection
{
public:
    // Null when no server answers.
    static std::unique_ptr<PulseConnection> connect(const QString &server)
    {
        // The connection owns the loop from the start, so every early return below frees it.
        std::unique_ptr<PulseConnection> pulse(new PulseConnection);
        pulse->m_loop.reset(pa_mainloop_new());
        if (!pulse->m_loop)
            return nullptr;
        pa_context *context
            = pa_context_new(pa_mainloop_get_api(pulse->m_loop.get()), "Glossarion mixer");
        if (!context)
            return nullptr;
        // NOAUTOSPAWN reports a missing server instead of starting one; a null address asks for
        // libpulse's default server.
        if (pa_context_connect(context, server.isEmpty() ? nullptr : server.toUtf8().constData(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr)
            < 0) {
            // The context is not yet owned by the connection, so it is released here by hand.
            pa_context_unref(context);
            return nullptr;
        }
        pulse->m_context.reset(context);
        // Connecting is asynchronous: the loop runs until the context is ready or fails, or until
        // two seconds pass.
        const QDeadlineTimer deadline(ReplyTimeoutMs);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY)
                return pulse;
            // Failed and terminated states are not good, so a refused connection ends the wait at
            // once instead of at the deadline.
            if (!PA_CONTEXT_IS_GOOD(state) || !pulse->iterate(deadline))
                return nullptr;
        }
    }

    std::optional<ServerReply> server()
    {
        ServerReply reply;
        // A reply that never comes or a cancelled operation gives nothing; on success, reply holds
        // what takeServer copied.
        if (!wait(pa_context_get_server_info(m_context.get(), takeServer, &reply)))
            return std::nullopt;
        return reply;
    }

    QList<MixerLines::Input> inputs()
    {
        QList<MixerLines::Input> inputs;
        // A failed listing gives an empty list, never a partial one.
        if (!wait(pa_context_get_source_info_list(m_context.get(), takeInput, &inputs)))
            return {};
        return inputs;
    }

    std::optional<pa_cvolume> outputVolume(const QString &name)
    {
        DeviceReply reply;
        // Both a failed request and an unknown name give nothing.
        if (!wait(pa_context_get_sink_info_by_name(m_context.get(), name.toUtf8().constData(),
                                                   takeDevice<pa_sink_info>, &reply))
            || !reply.found)
            return std::nullopt;
        return reply.volume;
    }

    std::optional<pa_cvolume> inputVolume(const QString &name)
    {
        DeviceReply reply;
        if (!wait(pa_context_get_source_info_by_name(m_context.get(), name.toUtf8().constData(),
                                                     takeDevice<pa_source_info>, &reply))
            || !reply.found)
            return std::nullopt;
        return reply.volume;
    }

    bool setOutputVolume(const QString &name, const pa_cvolume &volume)
    {
        bool success = false;
        // True only when the request completed and the server reported success.
        return wait(pa_context_set_sink_volume_by_name(m_context.get(), name.toUtf8().constData(),
                                                       &volume, takeSuccess, &success))
            && success;
    }

    bool setInputVolume(const QString &name, const pa_cvolume &volume)
    {
        bool success = false;
        return wait(pa_context_set_source_volume_by_name(m_context.get(), name.toUtf8().constData(),
                                                         &volume, takeSuccess, &success))
            && success;
    }

private:
    PulseConnection() = default;

    // One round of the main loop, waiting no later than the deadline.
    bool iterate(const QDeadlineTimer &deadline)
    {
        // Each round waits at most the time left, capped at one second; pa_mainloop_prepare takes
        // microseconds, so 1500 ms left gives 1,000,000 and 300 ms gives 300,000.
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        pa_mainloop *loop = m_loop.get();
        // Prepare, poll and dispatch make one iteration; a negative result from any of them ends
        // the wait as a failure.
        return pa_mainloop_prepare(loop, int(std::min<qint64>(left, 1000) * 1000)) >= 0
            && pa_mainloop_poll(loop) >= 0 && pa_mainloop_dispatch(loop) >= 0;
    }

    bool wait(pa_operation *started)
    {
        // Takes ownership of the started operation so it is unreferenced on every return; null
        // means the request could not be sent.
        const Operation operation(started);
        if (!operation)
            return false;
        const QDeadlineTimer deadline(ReplyTimeoutMs);
        // Also gives up when the context is no longer good, because the reply could then never
        // arrive.
        while (pa_operation_get_state(operation.get()) == PA_OPERATION_RUNNING) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context.get())) || !iterate(deadline))
                return false;
        }
        // A cancelled operation also ends the loop, but counts as a failure.
        return pa_operation_get_state(operation.get()) == PA_OPERATION_DONE;
    }

    // Destroyed in reverse: the context before its loop.
    std::unique_ptr<pa_mainloop, MainloopFree> m_loop;
    std::unique_ptr<pa_context, ContextClose> m_context;
};

clsVolume::clsVolume(DialogService &dialogs, QObject *parent)
    : clsVolume(dialogs, Options(), parent)
{ }

clsVolume::clsVolume(DialogService &dialogs, const Options &options, QObject *parent)
    : QObject(parent)
    , m_pulse(PulseConnection::connect(options.server))
    , m_player(options.player ? *options.player : AudioPlayer::shared())
{
    // Without a server every line stays Missing, so level() returns 0 and setLevel() does nothing.
    // m_pulse is used only for Output and Input lines, which are never set here.
    if (!m_pulse) {
        dialogs.messageBox(QStringLiteral("Glossarion"), QStringLiteral("No Mixer Found!"),
                           MessageIcon::None);
        return;
    }
    const std::optional<ServerReply> server = m_pulse->server();
    const QList<MixerLines::Input> inputs = m_pulse->inputs();

    // Fills a line only when the name is non-empty and the server answers a volume query for it;
    // otherwise the line stays Missing with bounds 0 and 0.
    auto device = [this](Line line, LineInfo::Kind kind, const QString &name) {
        if (name.isEmpty())
            return;
        const std::optional<pa_cvolume> volume = kind == LineInfo::Kind::Output
            ? m_pulse->outputVolume(name)
            : m_pulse->inputVolume(name);
        if (!volume)
            return;
        LineInfo &lineInfo = m_lines[std::size_t(line)];
        lineInfo.kind = kind;
        lineInfo.name = name;
        // The channel count is kept so setLevel() can build a volume with one value per channel.
        lineInfo.channels = volume->channels;
        lineInfo.minimum = PA_VOLUME_MUTED;
        lineInfo.maximum = PA_VOLUME_NORM;
    };
    // If the server-info query failed, Wave and Micro stay Missing, even when a microphone was
    // named in the options.
    if (server) {
        device(Line::Wave, LineInfo::Kind::Output, server->defaultOutput);
        device(Line::Micro, LineInfo::Kind::Input,
               options.microphone.isEmpty() ? server->defaultInput : options.microphone);
    }
    // LineIn and CD come from the source list, picked by MixerLines; an empty name leaves them
    // Missing.
    device(Line::LineIn, LineInfo::Kind::Input, MixerLines::lineIn(inputs));
    device(Line::CD, LineInfo::Kind::Input, MixerLines::compactDisc(inputs));
    // The playback line needs no device and is set whenever a server answered.
    LineInfo &playback = m_lines[std::size_t(Line::WaveIn)];
    playback.kind = LineInfo::Kind::Playback;
    playback.minimum = 0;
    playback.maximum = AudioPlayer::PlaybackLevelMax;
}

clsVolume::~clsVolume() = default;

std::optional<clsVolume::ServerFacts> clsVolume::serverFacts(const QString &server)
{
    // A connection of its own, closed when this function returns; no dialog is shown on failure.
    const std::unique_ptr<PulseConnection> pulse = PulseConnection::connect(server);
    if (!pulse)
        return std::nullopt;
    const std::optional<ServerReply> reply = pulse->server();
    if (!reply)
        return std::nullopt;
    return ServerFacts { reply->name, reply->version, reply->defaultOutput, reply->defaultInput };
}

bool clsVolume::mixerFound() const
{
    return m_pulse != nullptr;
}

quint32 clsVolume::level(Line line) const
{
    // The level is read from the server on every call, not cached.
    const LineInfo &line_ = info(line);
    std::optional<pa_cvolume> volume;
    switch (line_.kind) {
    case LineInfo::Kind::Missing:
        return 0;
    case LineInfo::Kind::Playback:
        return m_player.playbackLevel();
    case LineInfo::Kind::Output:
        volume = m_pulse->outputVolume(line_.name);
        break;
    case LineInfo::Kind::Input:
        volume = m_pulse->inputVolume(line_.name);
        break;
    }
    // The loudest channel stands for the line: left 30000 and right 45000 read as 45000.
    return volume ? pa_cvolume_max(&*volume) : 0;
}

void clsVolume::setLevel(Line line, quint32 value)
{
    const LineInfo &line_ = info(line);
    // On a Missing line both bounds are 0, so any value clamps to 0 before the early return; 70000
    // on an output line becomes 65536.
    const quint32 clamped = std::clamp(value, line_.minimum, line_.maximum);
    pa_cvolume volume {};
    switch (line_.kind) {
    case LineInfo::Kind::Missing:
        return;
    case LineInfo::Kind::Playback:
        m_player.setPlaybackLevel(clamped);
        return;
    case LineInfo::Kind::Output:
        // Every channel gets the same value, so a left-right balance set elsewhere is replaced.
        pa_cvolume_set(&volume, line_.channels, clamped);
        m_pulse->setOutputVolume(line_.name, volume);
        return;
    case LineInfo::Kind::Input:
        pa_cvolume_set(&volume, line_.channels, clamped);
        m_pulse->setInputVolume(line_.name, volume);
        return;
    }
}

quint32 clsVolume::minimum(Line line) const
{
    return info(line).minimum;
}

quint32 clsVolume::maximum(Line line) const
{
    return info(line).maximum;
}

QString clsVolume::deviceName(Line line) const
{
    return info(line).name;
}
