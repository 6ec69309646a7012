/*
 * Translates Qt keys, buttons and modifiers into the platform's integers, and recognises an input
 * event that has already been seen. The translations keep no state. RepeatedInput does: it
 * compares an event with the last one it remembered, so one object must see the events in the
 * order they are delivered.
 */
#include "platform/qt/qt_input.h"

#include <QInputEvent>
#include <QMouseEvent>

#include "platform/controls.h"

namespace jorv::qt {

namespace {

// Key codes of the keys the program's events carry beyond those the core names
// (platform::KeyCode); a letter's code is its capital, a digit's its character.
enum : int {
  kBackspaceKey = 8,
  kTabKey = 9,
  kShiftKey = 16,
  kControlKey = 17,
  kAltKey = 18,
  kSpaceKey = 32,
  kPageUpKey = 33,
  kPageDownKey = 34,
  kEndKey = 35,
  kHomeKey = 36,
  kLeftKey = 37,
  kUpKey = 38,
  kRightKey = 39,
  kDownKey = 40,
  kInsertKey = 45,
  kDeleteKey = 46,
  kF1Key = 112,  // F1 to F24 in order
};

}  // namespace

// The ranges rely on Qt numbering letters, digits and function keys consecutively: F5 is four past
// F1, so it gives 112 + 4 = 116.
int VirtualKey(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return kF1Key + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return platform::kEnterKey;
    case Qt::Key_Escape:
      return platform::kEscapeKey;
    case Qt::Key_Menu:
      return platform::kMenuKey;
    case Qt::Key_Tab:
      return kTabKey;
    case Qt::Key_Backspace:
      return kBackspaceKey;
    case Qt::Key_Space:
      return kSpaceKey;
    case Qt::Key_PageUp:
      return kPageUpKey;
    case Qt::Key_PageDown:
      return kPageDownKey;
    case Qt::Key_End:
      return kEndKey;
    case Qt::Key_Home:
      return kHomeKey;
    case Qt::Key_Left:
      return kLeftKey;
    case Qt::Key_Up:
      return kUpKey;
    case Qt::Key_Right:
      return kRightKey;
    case Qt::Key_Down:
      return kDownKey;
    case Qt::Key_Insert:
      return kInsertKey;
    case Qt::Key_Delete:
      return kDeleteKey;
    case Qt::Key_Shift:
      return kShiftKey;
    case Qt::Key_Control:
      return kControlKey;
    case Qt::Key_Alt:
      return kAltKey;
    default:
      return 0;
  }
}

// Buttons held together are combined, so left with right gives both codes ORed; a button not
// tested here adds nothing.
int ButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= platform::kLeftButton;
  if (buttons & Qt::RightButton) code |= platform::kRightButton;
  if (buttons & Qt::MiddleButton) code |= platform::kMiddleButton;
  return code;
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= platform::kShift;
  if (modifiers & Qt::ControlModifier) code |= platform::kCtrl;
  if (modifiers & Qt::AltModifier) code |= platform::kAlt;
  return code;
}

bool RepeatedInput::Repeats(const QEvent* event) {
  // Other events leave before the cast and are not remembered, so one that arrives between an
  // event and its copy does not hide the repeat.
  if (!event->isInputEvent()) return false;
  const QEvent::Type type = event->type();
  const auto* input = static_cast<const QInputEvent*>(event);
  const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
  const QPointF global = mouse ? mouse->globalPosition() : QPointF();
  // A timestamp of 0 carries no time, so it cannot show that two mouse events at one place are the
  // same.
  const bool same_mouse = mouse && input->timestamp() != 0 &&
                          input->timestamp() == last_timestamp_ && global == last_global_;
  // A later event can be built at the address of a finished one, so the pointer alone proves
  // nothing: type and timestamp must agree too.
  if ((event == last_event_ || same_mouse) && static_cast<int>(type) == last_type_ &&
      input->timestamp() == last_timestamp_)
    return true;
  // Kept only for comparing addresses; the event may be gone by the next call, so it must not be
  // dereferenced.
  last_event_ = event;
  last_type_ = static_cast<int>(type);
  last_timestamp_ = input->timestamp();
  last_global_ = global;
  return false;
}

}  // namespace jorv::qt
