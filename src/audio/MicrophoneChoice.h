#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The recording device: an index into the system's list of audio inputs, kept as field 29 of
// the system record (ada.dbf) and in session.micDevice. Beside the index, the machine values
// MicrophoneId and MicrophoneName remember which device it was, so that a reordered list still
// finds it and a learner who has answered is not asked again.
namespace MicrophoneChoice {

// One audio input as the system lists it.
struct Input
{
    QString id;
    QString name;
};

// Inputs known only by their names (the id is the name).
QList<Input> inputsNamed(const QStringList &names);

// The index of the first input whose name, in lower case, contains "mic"; -1 when none does.
int firstMicrophone(const QStringList &inputNames);

// Stores `index` as the recording device in the system record of programFolder/ads/ada.dbf,
// reads it back and makes it session.micDevice. False, with `problem` set and micDevice
// unchanged, when the record cannot be written or read.
bool store(Session &session, int index, QString *problem = nullptr);

// Stores input `index` of `inputs` as above and remembers which device it is.
bool choose(Session &session, const QList<Input> &inputs, int index, QString *problem = nullptr);

// The recording device at start-up, over the inputs found now (`defaultInput`: the index of the
// system's default input, -1 when there is none). A remembered device is found by its id, else
// by its name, and its index is stored again when it moved; a remembered device that is gone
// leaves the system's default input in use for this run, without asking. With nothing
// remembered, an index stored by an earlier version is kept, else the first input named as a
// microphone, else the only input is chosen. True when none of this applies and the learner has
// to choose among several inputs.
bool settle(Session &session, const QList<Input> &inputs, int defaultInput,
            QString *problem = nullptr);

} // namespace MicrophoneChoice
