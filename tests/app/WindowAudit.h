#pragma once

#include <QStringList>

class QWidget;

// Checks of a shown top-level window that a learner using the keyboard or a screen reader relies
// on. Each fault is one line naming the window and the control.
namespace WindowAudit {

// The window's name in fault lines: its objectName, else its class.
QString windowName(const QWidget *window);

// Two controls (buttons, labelled boxes, entries of the menu bar, entries of one menu) with the
// same & mnemonic.
QStringList duplicateMnemonics(QWidget *window);
// A focusable control without a text of its own, an accessibleName or a label naming it.
QStringList unnamedControls(QWidget *window);
// Tab from the first control round the window: every control it stops at must be shown within
// the window and enabled, and Tab must move on (no trap).
QStringList tabOrderFaults(QWidget *window);
// Labels whose text is wider than the label (cut off).
QStringList cutOffLabels(QWidget *window);

// What the accessibility bus shows of the window: the window itself as a window or dialog with a
// title; every control the keyboard reaches found among the window's accessible children and
// named there; radio buttons and the buttons of an exclusive group as radio buttons, not check
// boxes.
QStringList accessibilityFaults(QWidget *window);
// Grid cells whose accessible text is not what they show: a cell with a text that does not say
// it, a cell holding a button that does not name the button, and a cell without a button that
// still names the button other rows hold (a state cell whose tick replaced its Install button).
QStringList cellTextFaults(QWidget *window);

} // namespace WindowAudit
