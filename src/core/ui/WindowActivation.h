#pragma once

class QWidget;

// Brings the program's window forward, as a later start of the program asks: the modal window
// when one is open (the learner has to answer it first), else the active or the last visible
// top-level window. A minimised window is restored. Returns the window, or nullptr when no
// window is visible.
QWidget *bringProgramWindowForward();
