// The simulated desktop under test: SimDesktop and SimTray, with the model's own view.
#include <set>

#include "desktop/desktop_harness.h"
#include "platform/sim/sim_controls.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_tray.h"
#include "platform/sim/sim_window.h"

namespace jorv::testing {
namespace {

class SimHarness final : public DesktopHarness {
 public:
  // Two monitors, the primary at the origin (where the other cases place their windows)
  // and a second one right of it.
  SimHarness() : tray_(desktop_) {
    desktop_.SetMonitorPixels(
        {{0, 0, sim::metrics::kScreenWidthPixels, sim::metrics::kScreenHeightPixels},
         {sim::metrics::kScreenWidthPixels, 0, 1280, 800}});
  }

  platform::Desktop& desktop() override { return desktop_; }
  platform::Tray& tray() override { return tray_; }
  // Everything happens at once.
  bool RunUntil(const std::function<bool()>& done) override {
    // One pass over the pending events, then a single check: there is no waiting or retrying, so a
    // condition that needs a second pass comes back false.
    desktop_.DoEvents();
    return done();
  }
  void Settle() override { desktop_.DoEvents(); }

  platform::WindowHandle AddForeignWindow(platform::Rect pixels, bool full_screen) override {
    const float tx = desktop_.TwipsPerPixelX();
    const float ty = desktop_.TwipsPerPixelY();
    // With full_screen set, the pixels argument is ignored and the window gets the screen's size
    // at the origin. Otherwise each edge is scaled to twips: at 15 twips per pixel, a left of 100
    // becomes 1500.
    const platform::Rect place =
        full_screen ? platform::Rect{0, 0, desktop_.ScreenWidth(), desktop_.ScreenHeight()}
                    : platform::Rect{pixels.left * tx, pixels.top * ty, pixels.width * tx,
                                     pixels.height * ty};
    const platform::WindowHandle window = desktop_.CreateForeignWindow("another program", place);
    if (full_screen) full_screen_.insert(window);
    desktop_.ActivateWindow(window);
    return window;
  }

  bool Shown(platform::WindowHandle window) override {
    const sim::TopLevel* record = desktop_.Find(window);
    return record && record->visible && !record->minimized;
  }
  bool Topmost(platform::WindowHandle window) override { return desktop_.IsTopmost(window); }
  bool Maximised(platform::WindowHandle window) override { return desktop_.IsMaximized(window); }
  // The model has no full-screen state of its own: a window made full screen is one
  // that still covers the whole screen.
  bool FullScreen(platform::WindowHandle window) override {
    const sim::TopLevel* record = desktop_.Find(window);
    // Only windows that AddForeignWindow made full screen can pass, so a program window of the
    // same size answers false. The exact comparison works because the place was set from these
    // same values.
    return record && full_screen_.count(window) && record->place.left == 0 &&
           record->place.top == 0 && record->place.width == desktop_.ScreenWidth() &&
           record->place.height == desktop_.ScreenHeight();
  }
  platform::WindowHandle ActiveWindow() override { return desktop_.ActiveWindow(); }
  bool Above(platform::WindowHandle a, platform::WindowHandle b) override {
    return desktop_.IsAbove(a, b);
  }
  // The model draws no frame boxes: a user cannot close or minimise a window through
  // them.
  std::optional<FrameBoxes> Boxes(platform::WindowHandle) override { return std::nullopt; }

  std::vector<MonitorPixels> Monitors() override {
    std::vector<MonitorPixels> seen;
    const float tx = desktop_.TwipsPerPixelX();
    const float ty = desktop_.TwipsPerPixelY();
    // The reverse of the scaling in AddForeignWindow: at 15 twips per pixel, 19200 twips give 1280
    // pixels. The casts drop any fraction.
    for (const platform::Rect& m : desktop_.Monitors())
      seen.push_back({static_cast<int>(m.left / tx), static_cast<int>(m.top / ty),
                      static_cast<int>(m.width / tx), static_cast<int>(m.height / ty)});
    return seen;
  }

  platform::Point CentreOf(platform::WindowHandle handle) override {
    return desktop_.CenterOf(handle);
  }

  void Click(platform::Control& control, int button) override {
    sim::SimControlBase& sim = sim::AsSim(control);
    const platform::Rect place = control.Place();
    sim.MouseDown(button, 0, place.width / 2, place.height / 2);
    if (button == platform::kLeftButton) sim.Click();
  }
  void DoubleClick(platform::Control& control) override { sim::AsSim(control).DoubleClick(); }
  void PickFromList(platform::ComboBox& combo, int index) override {
    static_cast<void>(static_cast<sim::SimComboBox&>(combo).PickEntry(index));
  }
  void ClickButton(platform::Toolbar& toolbar, int index) override {
    static_cast<sim::SimToolbar&>(toolbar).ClickButton(index);
  }
  void PressEnter(platform::Window& window) override {
    constexpr int kEnterKey = 13;
    sim::AsSim(window).PressKey(kEnterKey, 0);
  }
  FramePixels FrameAround(platform::WindowHandle handle) override {
    const sim::TopLevel* record = desktop_.Find(handle);
    if (!record || !record->program_window) return {};
    const sim::metrics::Frame frame = sim::metrics::FrameOf(record->program_window->Kind());
    return {frame.left, frame.top, frame.right, frame.bottom};
  }
  std::optional<int> CaptionBar(platform::WindowHandle) override { return std::nullopt; }
  // A window with a caption moves with the pointer.
  std::string DragByCaption(platform::WindowHandle handle, int dx, int dy) override {
    const sim::TopLevel* record = desktop_.Find(handle);
    if (!record || !record->program_window) return {};
    const platform::WindowKind kind = record->program_window->Kind();
    if (kind == platform::WindowKind::kBorderless || kind == platform::WindowKind::kFixedSingle)
      return {};
    platform::Rect place = record->place;
    place.left += static_cast<platform::Twips>(dx) * desktop_.TwipsPerPixelX();
    place.top += static_cast<platform::Twips>(dy) * desktop_.TwipsPerPixelY();
    record->program_window->SetOuterPlace(place);
    return {};
  }
  void CloseByUser(platform::WindowHandle handle) override {
    const sim::TopLevel* record = desktop_.Find(handle);
    if (record && record->program_window) record->program_window->CloseByUser();
  }
  void MinimiseByUser(platform::WindowHandle) override {}
  bool InTaskBar(platform::WindowHandle window) override {
    const sim::TopLevel* record = desktop_.Find(window);
    return record && record->in_task_bar;
  }
  void PickInTaskBar(platform::WindowHandle window) override {
    static_cast<void>(desktop_.RestoreFromTaskBar(window));
  }
  void PressKeys(const std::string& keys) override {
    static_cast<void>(desktop_.PressGlobalKey(keys));
  }
  void HoldKeyElsewhere(const std::string& keys) override { desktop_.TakeGlobalKey(keys); }
  void FreshToolbarStore() override { desktop_.ToolbarStore().clear(); }
  bool HasTray() override { return true; }
  std::string ClickTrayIcon(platform::TrayClick click) override {
    if (tray_.Icons().empty()) return "no icon in the tray";
    if (click == platform::TrayClick::kDoubleClick)
      static_cast<void>(tray_.Press(platform::TrayClick::kPress));
    static_cast<void>(tray_.Press(click));
    return {};
  }

 private:
  // Must stay declared before tray_, whose constructor takes it: members are built in declaration
  // order and destroyed in reverse.
  sim::SimDesktop desktop_;
  sim::SimTray tray_;
  // Handles are added and never removed, so being in the set is not enough: FullScreen also checks
  // the window's present place.
  std::set<platform::WindowHandle> full_screen_;
};

}  // namespace

DesktopEntry SimDesktopEntry() {
  // Each call of the lambda builds a new harness, so no windows or stored toolbars carry over from
  // one to the next.
  return {"SimDesktop", [] { return std::make_unique<SimHarness>(); }};
}

}  // namespace jorv::testing
