/*
 * Gives Qt's accessibility bridge replacement interfaces for widgets marked by a dynamic property.
 * Marking stores a number on the widget; when Qt asks for a widget's interface, the installed
 * factory reads that number, checks the widget's class and builds the matching adapter, or returns
 * null so that Qt tries its other factories. The adapters keep no copy of state and read the live
 * widget on each call. Qt caches the interface it gets, so a widget must be marked, and the
 * factory installed, before its first query.
 */
#include "platform/qt/qt_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace jorv::qt {

namespace {

// Both numbers are nonzero, so a property that does not convert to an int, which reads as 0,
// matches neither role.
constexpr const char* kRoleProperty = "jorvAccessibleRole";
constexpr int kToolbarCommand = 1;
constexpr int kStatusLine = 2;

class ToolbarCommand : public QAccessibleWidget {
 public:
  explicit ToolbarCommand(QAbstractButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

  QAccessible::Role role() const override {
    // A toggle is a checkable button; Qt's bridge then says "toggle button".
    return QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Only a button shown pressed has a state to tell.
    s.checkable = Button()->isChecked();
    s.checked = Button()->isChecked();
    s.pressed = Button()->isDown();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList() << pressAction() << QAccessibleWidget::actionNames();
  }

  // Pressing goes through click(), so it raises the same clicked signal as the mouse does; other
  // actions, such as setting focus, are left to the base class.
  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction())
      Button()->click();
    else
      QAccessibleWidget::doAction(action);
  }
};

class StatusLine : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusLine(QLineEdit* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Line()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Read, never edited.
    s.readOnly = true;
    s.editable = false;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast matters: with two base classes the text interface lies at another address than
    // this, and a void pointer would lose the difference.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text, read as a whole; there is no caret and no selection to speak of.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // A negative end means the end of the text. Start is clamped first, so that it is a valid lower
  // bound for end: with "Ready", (2, -1) gives "ady", and (7, 3) becomes (5, 5) and gives an empty
  // string.
  QString text(int start, int end) const override {
    const QString all = Line()->text();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Line()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }
};

QAccessibleInterface* ProgramInterface(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  switch (role.toInt()) {
    case kToolbarCommand:
      // The cast guards the static_casts in the adapter: a mark on a widget of another class gets
      // no adapter.
      if (auto* button = qobject_cast<QAbstractButton*>(object)) return new ToolbarCommand(button);
      return nullptr;
    case kStatusLine:
      if (auto* line = qobject_cast<QLineEdit*>(object)) return new StatusLine(line);
      return nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

void InstallAccessibleRoles() {
  // The static's initialiser runs once, so repeated calls do not register the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(&ProgramInterface);
    return true;
  }();
  (void)installed;
}

void MarkToolbarCommand(QAbstractButton* button) {
  button->setProperty(kRoleProperty, kToolbarCommand);
}

void MarkStatusLine(QLineEdit* line) {
  line->setProperty(kRoleProperty, kStatusLine);
}

}  // namespace jorv::qt
