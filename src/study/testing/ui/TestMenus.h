#pragma once

class DialogService;
class QMainWindow;
struct Session;

// The menu entries both test windows share: Volume, Sounds Enabled / Disabled, Contents,
// Website and About. Connects the window's actions (found by name) to what they do.
namespace TestMenus {

void connect(QMainWindow *window, Session &session, DialogService &dialogs);
// Checks Sounds Enabled or Sounds Disabled after session.soundsEnabled.
void showSoundsState(QMainWindow *window, const Session &session);
// Writes session.soundsEnabled to the setting Enabled (userName\General\Sounds).
void saveSoundsState(Session &session);

} // namespace TestMenus
