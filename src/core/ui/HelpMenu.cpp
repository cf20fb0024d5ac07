/*
 * Wires the three Help menu actions to the help pages, the site and the about box; `window` is the
 * context of each connection, so the connections end when the window is destroyed.
 */
#include "core/ui/HelpMenu.h"

#include "core/session/Session.h"
#include "core/ui/WebPages.h"
#include "core/ui/frmAbout.h"
#include "core/util/WebAddresses.h"

#include <QAction>

namespace HelpMenu {

void connect(QWidget *window, Session &session, QAction *contents, QAction *website, QAction *about)
{
    QObject::connect(contents, &QAction::triggered, window,
                     [&session] { WebPages::help(session); });
    QObject::connect(website, &QAction::triggered, window,
                     [&session] { WebPages::openWebPage(WebAddresses::site(session)); });
    // The about box is modal over `window` and exists only while exec runs.
    QObject::connect(about, &QAction::triggered, window, [window, &session] {
        frmAbout box(session, window);
        box.exec();
    });
}

} // namespace HelpMenu
