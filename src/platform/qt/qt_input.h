// Qt's key and mouse input as the platform's events carry it: key codes, button codes
// and shift masks (platform/controls.h), and the one event a widget and its parent are
// both offered, raised once.
#pragma once

#include <QEvent>
#include <QPointF>
#include <Qt>

namespace jorv::qt {

// The key code of a Qt key; 0 for a key that has none.
int VirtualKey(int qt_key);

// The platform's button code (kLeftButton, ...) of Qt's buttons.
int ButtonCode(Qt::MouseButtons buttons);

// The platform's shift mask (kShift, ...) of Qt's modifiers.
int ShiftCode(Qt::KeyboardModifiers modifiers);

// One input event is offered to a widget and then to its parent when the first ignores
// it; it is raised once. A mouse event reaches the parent as a copy (same type, time
// and place), not as the same object: a right press on a toolbar button came to the
// toolbar twice.
class RepeatedInput {
 public:
  // True for the event last seen, or a copy of it; a new event is remembered.
  bool Repeats(const QEvent* event);

 private:
  const QEvent* last_event_ = nullptr;
  int last_type_ = 0;
  unsigned long long last_timestamp_ = 0;
  QPointF last_global_;
};

}  // namespace jorv::qt
