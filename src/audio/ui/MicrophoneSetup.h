#pragma once

#include "audio/MicrophoneChoice.h"

#include <QList>

#include <optional>

class DialogService;
class QWidget;
struct Session;

// The recording device when the program starts (MicrophoneChoice::settle): a remembered device
// is found again by its name, and the learner chooses in frmNoMike only while no device is
// remembered, no input is named as a microphone and there are several. Nothing happens without
// an output device.
namespace MicrophoneSetup {

// `inputs` and `defaultInput` replace the system's inputs (tests).
void chooseAtStartUp(Session &session, DialogService &dialogs, QWidget *parent = nullptr,
                     std::optional<QList<MicrophoneChoice::Input>> inputs = std::nullopt,
                     int defaultInput = -1);

} // namespace MicrophoneSetup
