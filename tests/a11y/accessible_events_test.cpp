// What the program's widgets tell a screen reader, as the toolkit hands it to the
// accessibility bus: the events of each widget, heard while the program sets their texts.
// Run with accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) on a bus of its own.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_environment.h"

namespace jorv::qt {
namespace {

using platform::ControlForm;
using platform::ControlKind;

// The events heard while one lives, as the toolkit would have handed them to the bus.
class ScreenReaderEars {
 public:
  ScreenReaderEars() : previous_(QAccessible::installUpdateHandler(&ScreenReaderEars::Hear)) {}
  ~ScreenReaderEars() {
    QAccessible::installUpdateHandler(previous_);
    heard().clear();
  }
  ScreenReaderEars(const ScreenReaderEars&) = delete;
  ScreenReaderEars& operator=(const ScreenReaderEars&) = delete;

  // How many events of the kinds came from the object since the last Clear().
  static int Count(const QObject* from, std::initializer_list<QAccessible::Event> kinds) {
    return static_cast<int>(std::count_if(heard().begin(), heard().end(), [&](const auto& h) {
      return h.first == from && std::find(kinds.begin(), kinds.end(), h.second) != kinds.end();
    }));
  }
  static void Clear() { heard().clear(); }

 private:
  using Heard = std::pair<const QObject*, QAccessible::Event>;
  static std::vector<Heard>& heard() {
    static std::vector<Heard> events;
    return events;
  }
  static void Hear(QAccessibleEvent* event) {
    heard().emplace_back(event->object(), event->type());
  }

  QAccessible::UpdateHandler previous_;
};

constexpr std::initializer_list<QAccessible::Event> kTextEvents = {
    QAccessible::TextInserted, QAccessible::TextRemoved, QAccessible::TextUpdated};

// A status line and a location box, as the palette has them.
platform::WindowForm PaletteLikeForm() {
  platform::WindowForm w;
  w.name = "frmTest";
  w.kind = platform::WindowKind::kToolWindow;
  w.caption = "Test form";
  w.place = platform::Rect{1500, 1500, 4500, 3000};
  ControlForm location =
      platform::MakeControl("txtWhere", ControlKind::kComboBox, {150, 150, 3000, 330});
  location.accessible_name = "Location";
  w.controls.push_back(location);
  ControlForm status =
      platform::MakeControl("lblStatus", ControlKind::kTextBox, {150, 750, 3000, 315});
  status.read_only = true;
  status.status_line = true;
  status.accessible_name = "Status";
  w.controls.push_back(status);
  return w;
}

class AccessibleEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    JORV_REQUIRE_DISPLAY();
    // As a screen reader does when it starts: the accessibility bus runs, and the
    // toolkit's bridge connects to it.
    if (QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface())
      bus->startService(QStringLiteral("org.a11y.Bus"));
    desktop_ = std::make_unique<QtDesktop>();
    window_ = desktop_->CreateWindow(PaletteLikeForm());
    // The toolkit tells nothing until its bridge to the bus is up.
    ASSERT_TRUE(testing::RunEventsUntil([] { return QAccessible::isActive(); }, 10000))
        << "accessibility never turned on";
  }
  void TearDown() override {
    window_.reset();
    desktop_.reset();
    QtPlatform::FlushDeletions();
  }
  QWidget* WidgetOf(const char* name) {
    return static_cast<QtWindow&>(*window_).FindControl(name)->Widget();
  }

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<platform::Window> window_;
};

// The status bar goes by the text it shows, and says on itself when that name changes;
// the same text set again, as the browser's poll may five times a second, tells nothing.
TEST_F(AccessibleEvents, TheStatusLineTellsANewTextOnly) {
  auto& line = window_->GetTextBox("lblStatus");
  QWidget* widget = WidgetOf("lblStatus");
  ScreenReaderEars ears;
  const struct {
    const char* text;
    const char* name;  // what the status bar is called then
    bool renamed;
  } shown[] = {
      {" Done", "Done", true},
      {" Done", "Done", false},
      {" Opening page a...", "Opening page a...", true},
      {" Opening page a... ", "Opening page a...", false},
      {"", "Status", true},
      {"", "Status", false},
  };
  for (const auto& s : shown) {
    SCOPED_TRACE(s.text);
    const bool changes = line.Text() != s.text;
    ScreenReaderEars::Clear();
    line.SetText(s.text);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
              QString::fromUtf8(s.name));
    EXPECT_EQ(ScreenReaderEars::Count(widget, {QAccessible::NameChanged}), s.renamed ? 1 : 0);
    EXPECT_EQ(ScreenReaderEars::Count(widget, kTextEvents) > 0, changes);
  }
}

// A new address in the location box is the box's new value, told on the box; the same
// address set again, or put on top of the list, tells nothing of its edit field.
TEST_F(AccessibleEvents, TheLocationBoxTellsANewAddressOnItself) {
  auto& combo = window_->GetComboBox("txtWhere");
  auto* box = static_cast<QComboBox*>(WidgetOf("txtWhere"));
  ScreenReaderEars ears;
  for (const char* address : {" one", " one", " two"}) {
    SCOPED_TRACE(address);
    const bool changes = combo.Text() != address;
    ScreenReaderEars::Clear();
    combo.SetText(address);
    EXPECT_EQ(ScreenReaderEars::Count(box, {QAccessible::ValueChanged}), changes ? 1 : 0);
    EXPECT_EQ(ScreenReaderEars::Count(box->lineEdit(), kTextEvents) > 0, changes);
    ScreenReaderEars::Clear();
    combo.AddItem(address, 0);
    EXPECT_EQ(ScreenReaderEars::Count(box->lineEdit(), kTextEvents), 0);
  }
}

}  // namespace
}  // namespace jorv::qt
