#pragma once

#include <QString>
#include <QStringList>

struct Session;

// The recording device: an index into the system's list of audio inputs, kept as field 29 of
// the system record (ada.dbf) and in session.micDevice.
namespace MicrophoneChoice {

// The index of the first input whose name, in lower case, contains "mic"; -1 when none does.
int firstMicrophone(const QStringList &inputNames);

// Stores `index` as the recording device in the system record of programFolder/ads/ada.dbf,
// reads it back and makes it session.micDevice. False, with `problem` set and micDevice
// unchanged, when the record cannot be written or read.
bool store(Session &session, int index, QString *problem = nullptr);

} // namespace MicrophoneChoice
