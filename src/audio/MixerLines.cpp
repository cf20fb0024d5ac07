/*
 * Picks the sound-server inputs for the mixer's lines by scanning in list order and skipping
 * monitors. lineIn prefers a line-in port, by kind or by name, then an aux port. compactDisc takes
 * the first port name that contains "-cd" or is exactly "cd".
 */
#include "audio/MixerLines.h"

#include <functional>

namespace MixerLines {

namespace {

QString first(const QList<Input> &inputs, const std::function<bool(const Input &)> &fits)
{
    for (const Input &input : inputs)
        if (!input.monitor && fits(input))
            return input.name;
    return {};
}

bool portNameHas(const Input &input, const char *word)
{
    return input.portName.contains(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

QString lineIn(const QList<Input> &inputs)
{
    const QString line = first(inputs, [](const Input &input) {
        // Both spellings of the port name are accepted.
        return input.portKind == PortKind::LineIn || portNameHas(input, "linein")
            || portNameHas(input, "line-in");
    });
    if (!line.isEmpty())
        return line;
    return first(inputs, [](const Input &input) {
        return input.portKind == PortKind::Aux || portNameHas(input, "aux");
    });
}

QString compactDisc(const QList<Input> &inputs)
{
    return first(inputs, [](const Input &input) {
        // A name that only contains "cd" somewhere, such as "abcd", does not match; it must
        // contain "-cd" or be "cd" itself.
        return portNameHas(input, "-cd")
            || input.portName.compare(QLatin1String("cd"), Qt::CaseInsensitive) == 0;
    });
}

} // namespace MixerLines
