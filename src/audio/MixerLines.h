#pragma once

#include <QList>
#include <QString>

// Which of the sound server's inputs stand for the mixer's line-in and CD lines. Inputs are
// told apart by the kind of their active port, or failing that by the port's name.
namespace MixerLines {

enum class PortKind { Other, LineIn, Aux };

struct Input
{
    QString name; // the server's name of the input
    QString portName; // its active port, "" when it has none
    PortKind portKind = PortKind::Other;
    bool monitor = false; // a monitor of an output, never a line
};

// The input of the line-in line: the first whose port is a line input; failing that, the first
// auxiliary input. "" when there is neither.
QString lineIn(const QList<Input> &inputs);

// The input of the CD line: the first whose port name mentions a CD. "" when there is none.
QString compactDisc(const QList<Input> &inputs);

} // namespace MixerLines
