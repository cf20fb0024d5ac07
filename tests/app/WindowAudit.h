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

} // namespace WindowAudit
