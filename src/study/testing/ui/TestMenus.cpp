/*
 * Wires the menu actions that test windows share, each looked up by object name, to the volume
 * window, the sounds on/off pair, the help contents, the website and the About box. An action the
 * window lacks is skipped rather than connected. Turning sounds on or off always takes one path:
 * session.soundsEnabled becomes "1" or "0", both check marks are redrawn from it, and the value is
 * saved.
 */
#include "study/testing/ui/TestMenus.h"

#include "audio/AudioPlayer.h"
#include "audio/FeedbackSounds.h"
#include "audio/ui/frmVolume.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/frmAbout.h"
#include "core/util/WebAddresses.h"

#include <QAction>
#include <QMainWindow>

namespace TestMenus {

namespace {

// Returns null when the window has no QAction child of that name, and every caller checks for that
// before connecting.
QAction *action(QMainWindow *window, const char *name)
{
    return window->findChild<QAction *>(QString::fromLatin1(name));
}

void setSounds(QMainWindow *window, Session &session, bool on)
{
    session.soundsEnabled = on ? QStringLiteral("1") : QStringLiteral("0");
    showSoundsState(window, session);
    saveSoundsState(session);
}

} // namespace

void showSoundsState(QMainWindow *window, const Session &session)
{
    // Any value other than "1" counts as off, so the two entries always show opposite states.
    const bool on = session.soundsEnabled == QLatin1String("1");
    if (QAction *enabled = action(window, "mnuSoundsEnabled"))
        enabled->setChecked(on);
    if (QAction *disabled = action(window, "mnuSoundsDisabled"))
        disabled->setChecked(!on);
}

void saveSoundsState(Session &session)
{
    session.saveSetting(FeedbackSounds::section(session), QStringLiteral("Enabled"),
                        session.soundsEnabled);
}

void connect(QMainWindow *window, Session &session, DialogService &dialogs)
{
    // The lambdas keep pointers, not copies, so the session and dialog service must outlive the
    // window's actions.
    Session *s = &session;
    DialogService *d = &dialogs;
    if (QAction *volume = action(window, "mnuVolume"))
        QObject::connect(volume, &QAction::triggered, window, [window, s, d] {
            if (AudioPlayer::shared().hasSoundDevice()) {
                frmVolume volumeWindow(*s, *d, window);
                volumeWindow.exec();
            } else {
                // Without a sound device, a single-button message takes the place of the volume
                // window.
                s->messageOkOnly = true;
                d->messageWindow(*s, s->text(177));
            }
            // Set whichever branch ran; in the first branch exec() blocks, so this happens after
            // the volume window has closed.
            s->openedFrom = QStringLiteral("volume");
        });
    if (QAction *on = action(window, "mnuSoundsEnabled"))
        QObject::connect(on, &QAction::triggered, window,
                         [window, s] { setSounds(window, *s, true); });
    if (QAction *off = action(window, "mnuSoundsDisabled"))
        QObject::connect(off, &QAction::triggered, window,
                         [window, s] { setSounds(window, *s, false); });
    if (QAction *contents = action(window, "mnuContents"))
        QObject::connect(contents, &QAction::triggered, window, [s] { WebPages::help(*s); });
    if (QAction *website = action(window, "mnuWebsite"))
        QObject::connect(website, &QAction::triggered, window,
                         [s] { WebPages::openWebPage(WebAddresses::site(*s)); });
    if (QAction *about = action(window, "mnuAbout"))
        QObject::connect(about, &QAction::triggered, window, [window, s] {
            frmAbout aboutWindow(*s, window);
            aboutWindow.exec();
        });
}

} // namespace TestMenus
