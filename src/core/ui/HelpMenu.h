#pragma once

class QAction;
class QWidget;
struct Session;

// The Help menu the program's windows share.
namespace HelpMenu {

// Contents opens the help pages, Website the program's site and About the about box over
// `window`.
void connect(QWidget *window, Session &session, QAction *contents, QAction *website,
             QAction *about);

} // namespace HelpMenu
