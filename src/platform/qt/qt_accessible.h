// What assistive technology is told about the program's widgets where Qt's own accessible
// interfaces say the wrong thing: a toolbar command is a push button (pressed while it
// shows an on/off state as on), not the check box Qt makes of a checkable tool button, and
// the palette's one-line status display is a status bar, not an editable text.
#pragma once

class QAbstractButton;
class QLineEdit;

namespace jorv::qt {

// Registers the interfaces below with Qt's accessibility; safe to call more than once.
void InstallAccessibleRoles();

// A toolbar command: a push button that says it is pressed while the program shows it so
// (the browser's launch button while its browser runs).
void MarkToolbarCommand(QAbstractButton* button);

// A read-only line that reports status: a status bar whose text is read whole, and whose
// changes reach the screen reader as text changes.
void MarkStatusLine(QLineEdit* line);

}  // namespace jorv::qt
