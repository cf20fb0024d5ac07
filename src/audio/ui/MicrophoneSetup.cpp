#include "audio/ui/MicrophoneSetup.h"

#include "audio/AudioPlayer.h"
#include "audio/MicrophoneChoice.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/frmNoMike.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"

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
    // The first device has the index 0 as well, the value that means "none stored yet": once
    // the learner has chosen, the choice is not asked for again.
    const QString general = session.userSection(QStringLiteral("General"));
    if (names.size() > 1
        && session.setting(general, QStringLiteral("MicrophoneChosen")) != QLatin1String("1")) {
        frmNoMike chooser(session, dialogs, parent, names);
        chooser.exec();
        session.saveSetting(general, QStringLiteral("MicrophoneChosen"), QStringLiteral("1"));
    }
}

} // namespace MicrophoneSetup
