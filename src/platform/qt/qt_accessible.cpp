#include "platform/qt/qt_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <algorithm>

namespace jorv::qt {

namespace {

constexpr const char* kRoleProperty = "jorvAccessibleRole";
constexpr int kToolbarCommand = 1;
constexpr int kStatusLine = 2;
constexpr int kToolbarToggle = 3;

int MarkOf(const QObject* object) {
  if (!object) return 0;
  const QVariant role = object->property(kRoleProperty);
  return role.isValid() ? role.toInt() : 0;
}

class ToolbarCommand : public QAccessibleWidget {
 public:
  explicit ToolbarCommand(QAbstractButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const bool on = Button()->isChecked();
    if (MarkOf(widget()) == kToolbarToggle) {
      // A toggle says both ways whether it is on; a reader speaks either as pressed.
      s.checkable = true;
      s.checked = on;
      s.pressed = on || Button()->isDown();
    } else {
      // Only a command shown pressed has a state to tell.
      s.checkable = on;
      s.checked = on;
      s.pressed = Button()->isDown();
    }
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

// The name a status line goes by: what it shows, without the spaces around it.
QString StatusName(const QLineEdit* line) {
  const QString shown = line->text().trimmed();
  return shown.isEmpty() ? line->accessibleName() : shown;
}

class StatusLine : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusLine(QLineEdit* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget()); }

  QString text(QAccessible::Text t) const override {
    // A status bar is read by its name, as the toolkit's own status bar is.
    if (t == QAccessible::Name) return StatusName(Line());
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
  switch (MarkOf(object)) {
    case kToolbarCommand:
    case kToolbarToggle:
      if (auto* button = qobject_cast<QAbstractButton*>(object)) return new ToolbarCommand(button);
      return nullptr;
    case kStatusLine:
      if (auto* line = qobject_cast<QLineEdit*>(object)) return new StatusLine(line);
      return nullptr;
    default:
      return nullptr;
  }
}

// --- roles the toolkit cannot say -------------------------------------------------
//
// Qt's accessible roles have no toggle button: its bridge to the accessibility bus says
// "push button" for every button. The bridge serves every object under one path on its
// own connection to the bus; the object below takes that path over, answers the role of
// the program's toggles itself and hands every other call to the bridge unchanged.

constexpr const char* kBusConnection = "a11y";  // the name Qt's bridge gives its connection
constexpr const char* kAccessiblePath = "/org/a11y/atspi/accessible";
constexpr const char* kAccessibleInterface = "org.a11y.atspi.Accessible";
constexpr uint kToggleButtonRole = 62;  // ATSPI_ROLE_TOGGLE_BUTTON
constexpr const char* kToggleButtonName = "toggle button";

// The object a path of the bridge's names: "<kAccessiblePath>/<unique id>".
QObject* ObjectAt(const QString& path) {
  const QString prefix = QLatin1String(kAccessiblePath) + QLatin1Char('/');
  if (!path.startsWith(prefix)) return nullptr;
  bool number = false;
  const QAccessible::Id id = path.mid(prefix.size()).toUInt(&number);
  if (!number) return nullptr;
  QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
  return iface && iface->isValid() ? iface->object() : nullptr;
}

class BusRoles : public QDBusVirtualObject {
 public:
  // Goes with the bridge.
  explicit BusRoles(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

  QString introspect(const QString& path) const override {
    return bridge_ ? bridge_->introspect(path) : QString();
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() == QDBusMessage::MethodCallMessage &&
        message.interface() == QLatin1String(kAccessibleInterface) &&
        MarkOf(ObjectAt(message.path())) == kToolbarToggle) {
      const QString member = message.member();
      if (member == QLatin1String("GetRole"))
        return connection.send(message.createReply(QVariant::fromValue(kToggleButtonRole)));
      if (member == QLatin1String("GetRoleName") || member == QLatin1String("GetLocalizedRoleName"))
        return connection.send(message.createReply(QString::fromLatin1(kToggleButtonName)));
    }
    return bridge_ && bridge_->handleMessage(message, connection);
  }

  QDBusVirtualObject* Bridge() const { return bridge_; }

 private:
  QPointer<QDBusVirtualObject> bridge_;
};

// Puts BusRoles in front of the bridge, once the bridge serves the bus.
void TakeOverBusPath() {
  static QPointer<BusRoles> roles;
  QDBusConnection bus(QString::fromLatin1(kBusConnection));
  if (!bus.isConnected()) return;
  const QString path = QString::fromLatin1(kAccessiblePath);
  QObject* served = bus.objectRegisteredAt(path);
  if (!served || served == roles) return;
  auto* bridge = qobject_cast<QDBusVirtualObject*>(served);
  if (!bridge) return;
  if (!roles || roles->Bridge() != bridge) {
    delete roles;
    roles = new BusRoles(bridge);
  }
  bus.unregisterObject(path, QDBusConnection::UnregisterNode);
  // Should the path not take it, the bridge serves it again as before.
  if (!bus.registerVirtualObject(path, roles, QDBusConnection::SubPath))
    bus.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
}

// The bridge serves the bus from the moment accessibility turns on, which may be long
// after the start (a screen reader started later): the path is taken over then.
class OnActivation : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (active) QTimer::singleShot(0, QCoreApplication::instance(), &TakeOverBusPath);
  }
};

}  // namespace

void InstallAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(&ProgramInterface);
    static OnActivation observer;
    QAccessible::installActivationObserver(&observer);
    if (QCoreApplication::instance())
      QTimer::singleShot(0, QCoreApplication::instance(), &TakeOverBusPath);
    return true;
  }();
  (void)installed;
}

void MarkToolbarCommand(QAbstractButton* button, bool toggle) {
  button->setProperty(kRoleProperty, toggle ? kToolbarToggle : kToolbarCommand);
}

void MarkStatusLine(QLineEdit* line) {
  line->setProperty(kRoleProperty, kStatusLine);
}

void ShowStatus(QLineEdit* line, const QString& text) {
  if (line->text() == text) {
    line->setCursorPosition(0);
    return;
  }
  const QString name = StatusName(line);
  // The line tells the change of its text itself.
  line->setText(text);
  line->setCursorPosition(0);
  if (StatusName(line) == name) return;
  QAccessibleEvent event(line, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void ShowComboValue(QComboBox* combo, const QString& text) {
  QLineEdit* edit = combo->lineEdit();
  if (edit->text() == text) {
    edit->deselect();
    edit->setCursorPosition(0);
    return;
  }
  // The box tells its new value itself, and its edit field the text's change.
  combo->setEditText(text);
  edit->setCursorPosition(0);
}

}  // namespace jorv::qt
