// What assistive technology is told about the program's widgets where Qt's own accessible
// interfaces say the wrong thing: a toolbar command is a push button (a toggle only while
// it shows an on/off state), not the check box Qt makes of a checkable tool button, and
// the palette's one-line status display is a status bar, not an editable text.
#pragma once

class QAbstractButton;
class QLineEdit;

namespace jorv::qt {

// Registers the interfaces below with Qt's accessibility; safe to call more than once.
void InstallAccessibleRoles();

// A toolbar command. A toggle-style button is exposed as a toggle at all times; a plain one
// only while the program shows it pressed (the browser's launch button while it runs).
void MarkToolbarCommand(QAbstractButton* button, bool toggle_style);

// A read-only line that reports status: a status bar whose text is read whole, and whose
// changes reach the screen reader as text changes.
void MarkStatusLine(QLineEdit* line);

}  // namespace jorv::qt
