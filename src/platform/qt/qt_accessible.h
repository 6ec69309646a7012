// What assistive technology is told about the program's widgets where Qt's own accessible
// interfaces say the wrong thing: a toolbar command is a push button, not the check box Qt
// makes of a checkable tool button, and one that shows an on/off state is a toggle button;
// the palette's one-line status display is a status bar, not an editable text.
#pragma once

class QAbstractButton;
class QLineEdit;

namespace jorv::qt {

// Registers the interfaces below with Qt's accessibility; safe to call more than once.
void InstallAccessibleRoles();

// A toolbar command: a push button. A toggle (the browser's launch button, shown pressed
// while its browser runs) is a toggle button to a screen reader, pressed while checked.
void MarkToolbarCommand(QAbstractButton* button, bool toggle);

// A read-only line that reports status: a status bar whose text is read whole, and whose
// changes reach the screen reader as text changes.
void MarkStatusLine(QLineEdit* line);

}  // namespace jorv::qt
