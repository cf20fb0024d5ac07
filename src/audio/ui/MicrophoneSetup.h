#pragma once

class DialogService;
class QWidget;
struct Session;

// The choice of the recording device when the program starts and none is stored yet (the
// stored index is 0): the first input whose name contains "mic" is stored and becomes
// session.micDevice. When no name does and there are several inputs, the learner chooses in
// frmNoMike, once: the setting MicrophoneChosen remembers that the learner has chosen, since
// the first device's index is 0 too. Nothing happens without an output device.
namespace MicrophoneSetup {

void chooseAtStartUp(Session &session, DialogService &dialogs, QWidget *parent = nullptr);

} // namespace MicrophoneSetup
