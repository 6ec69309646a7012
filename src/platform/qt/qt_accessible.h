// What assistive technology is told about the program's widgets where Qt's own accessible
// interfaces say the wrong thing: a toolbar command is a push button, not the check box Qt
// makes of a checkable tool button, and one that shows an on/off state is a toggle button;
// the palette's one-line status display is a status bar, not an editable text.
#pragma once

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QString;

namespace jorv::qt {

// Registers the interfaces below with Qt's accessibility; safe to call more than once.
void InstallAccessibleRoles();

// A toolbar command: a push button. A toggle (the browser's launch button, shown pressed
// while its browser runs) is a toggle button to a screen reader, pressed while checked.
void MarkToolbarCommand(QAbstractButton* button, bool toggle);

// A read-only line that reports status: a status bar named by the text it shows (by its
// accessible name while it shows none), whose text is read whole.
void MarkStatusLine(QLineEdit* line);

// Shows a text in a status line and tells a screen reader when the name it reads changed;
// the text the line shows already is not set again, and tells nothing.
void ShowStatus(QLineEdit* line, const QString& text);

// Shows a text in a combo box's edit field; the box then tells a screen reader of its new
// value. The text the field shows already is not set again: a screen reader would hear it
// removed and typed anew.
void ShowComboValue(QComboBox* combo, const QString& text);

}  // namespace jorv::qt
