/*
 * At start-up, with a sound device present, lets MicrophoneChoice::settle pick the recording
 * input; frmNoMike opens only when settle returns true, and a problem that settle reports is shown
 * as an error instead.
 */
#include "audio/ui/MicrophoneSetup.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/frmNoMike.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"

namespace MicrophoneSetup {

void chooseAtStartUp(Session &session, DialogService &dialogs, QWidget *parent,
                     std::optional<QList<MicrophoneChoice::Input>> inputs, int defaultInput)
{
    if (!AudioPlayer::shared().hasSoundDevice())
        return;
    // Both come from the system only when the caller passed no inputs.
    if (!inputs) {
        inputs = Recorder::inputs();
        defaultInput = Recorder::defaultInputIndex();
    }
    QString problem;
    if (MicrophoneChoice::settle(session, *inputs, defaultInput, &problem)) {
        // Nothing was chosen before: the system's default input is offered first.
        frmNoMike chooser(session, dialogs, parent, *inputs, defaultInput);
        chooser.exec();
    } else if (!problem.isEmpty()) {
        dialogs.error(QStringLiteral("Glossarion"), problem);
    }
}

} // namespace MicrophoneSetup
