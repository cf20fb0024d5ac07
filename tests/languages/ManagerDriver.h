#pragma once

class QPushButton;
class frmLanguages;

// Presses `install` (a row's Install button) and then the download button of `manager`; waits
// for the install to end. True when the language was installed.
bool installThroughManager(frmLanguages *manager, QPushButton *install, int timeoutMs = 10000);
