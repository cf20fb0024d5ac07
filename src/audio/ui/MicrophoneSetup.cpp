#include "MicrophoneSetup.h"

#include "AudioPlayer.h"
#include "DialogService.h"
#include "MicrophoneChoice.h"
#include "Recorder.h"
#include "Session.h"
#include "frmNoMike.h"

namespace MicrophoneSetup {

void chooseAtStartUp(Session &session, DialogService &dialogs, QWidget *parent)
{
    if (!AudioPlayer::shared().hasSoundDevice())
        return;
    const QStringList names = Recorder::inputNames();
    const int microphone = MicrophoneChoice::firstMicrophone(names);
    if (microphone >= 0) {
        QString problem;
        if (!MicrophoneChoice::store(session, microphone, &problem))
            dialogs.error(QStringLiteral("Glossarion"), problem);
        return;
    }
    if (names.size() > 1) {
        frmNoMike chooser(session, dialogs, parent, names);
        chooser.exec();
    }
}

} // namespace MicrophoneSetup
