#pragma once

// Facts about the machine that windows ask before they start something.
namespace SystemFacts {

// Whether the screen of the active window (or the primary screen when no window is active) is at
// least 800 pixels wide; true when there is no screen to ask.
bool screenWideEnough();

} // namespace SystemFacts
