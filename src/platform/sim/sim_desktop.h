// The simulated desktop: a screen, top-level windows (the program's and foreign ones)
// with a z-order and a topmost band, the active window and the keyboard focus, the
// cursor, the busy pointer, and an event loop on a virtual clock.
//
// Time moves only when a test calls AdvanceMs or the program calls WaitProcessingEvents;
// DoEvents runs what is due now and never moves the clock. Timers fire in time order
// (ties in the order the timers were made) and may fire nested inside their own handler
// when that handler lets events run.
//
// The desktop must outlive every window made from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace jorv::sim {

class SimWindow;
class SimTimer;
class SimControlBase;

// Runs a copy of a handler, so that the handler may destroy the object that held it.
template <typename F, typename... Args>
void Raise(const F& handler, Args&&... args) {
  if (!handler) return;
  F copy = handler;
  copy(std::forward<Args>(args)...);
}

// A top-level window on the desktop: one of the program's (SimWindow) or a foreign one.
struct TopLevel {
  platform::WindowHandle handle = 0;
  std::string name;
  platform::Rect place;          // outer geometry, twips
  platform::Rect restore_place;  // the place before it was maximised
  bool visible = false;
  bool topmost = false;
  bool maximized = false;
  bool minimized = false;
  // Off the screen and listed in the task bar (MinimizeToTaskBar), until it is back.
  bool in_task_bar = false;
  // Full-screen mode, as a window asks the window manager for it: the whole screen, no
  // frame. Maximising such a window changes nothing; leaving the mode gives back
  // windowed_place, the place it had (maximised or not) when it entered.
  bool full_screen = false;
  platform::Rect windowed_place;
  SimWindow* program_window = nullptr;  // null for a foreign window
  // Foreign windows: keys typed into the window while it is the foreground window.
  std::function<void(const std::string& keys)> on_keys;
};

// One window call, as the program made it.
struct WindowCall {
  // "ShowKeptAbove" (above or not in `above`), "RaiseWithoutActivating",
  // "ShowWithoutActivating", "ShowMaximized", "BringToFront", "SendKeys".
  std::string call;
  platform::WindowHandle window = 0;
  bool above = false;
  std::string keys;
  bool result = false;
};

class SimDesktop : public platform::Desktop {
 public:
  SimDesktop();
  ~SimDesktop() override;

  // --- platform::Desktop ---
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowForm& form) override;
  platform::Twips ScreenWidth() const override;
  platform::Twips ScreenHeight() const override;
  std::vector<platform::Rect> Monitors() const override;
  platform::Twips TwipsPerPixelX() const override { return twips_per_pixel_x_; }
  platform::Twips TwipsPerPixelY() const override { return twips_per_pixel_y_; }
  void SetBusyPointer(bool on) override;
  bool BusyPointer() const override { return busy_; }
  void DoEvents() override;
  void WaitProcessingEvents(int milliseconds) override;
  std::int64_t NowMs() const override { return now_ms_; }
  void Quit() override { quit_requested_ = true; }
  platform::Status ShowKeptAbove(platform::WindowHandle window, bool above) override;
  platform::Status RaiseWithoutActivating(platform::WindowHandle window) override;
  platform::Status ShowWithoutActivating(platform::WindowHandle window) override;
  platform::Status ShowMaximized(platform::WindowHandle window) override;
  platform::Status BringToFront(platform::WindowHandle window) override;
  platform::Status SendKeys(const std::string& keys) override;
  GlobalKey GrabGlobalKey(const std::string& keys, std::function<void()> on_press) override;
  platform::WindowHandle GetActiveWindow() const override;
  platform::Point GetCursorPos() const override { return cursor_; }
  platform::WindowHandle WindowFromPoint(platform::Point point) const override;

  // --- test hooks: screen ---
  // One monitor of this size at the origin.
  void SetScreenPixels(int width, int height);
  // Monitors at places in pixels, the primary first (the screen is the primary).
  struct MonitorPixels {
    int x = 0, y = 0, width = 0, height = 0;
  };
  void SetMonitorPixels(std::vector<MonitorPixels> monitors);
  void SetTwipsPerPixel(platform::Twips x, platform::Twips y);
  int ScreenWidthPixels() const { return screen_width_px_; }
  int ScreenHeightPixels() const { return screen_height_px_; }

  // --- test hooks: time and events ---
  // Moves the clock on by the given time, running due events and timers on the way.
  void AdvanceMs(std::int64_t milliseconds);
  // An event that runs at the next DoEvents or while time passes (a user action that
  // arrives while the program lets events run).
  void Post(std::function<void()> event);
  // An event due at the given time on the clock.
  void PostAt(std::int64_t time_ms, std::function<void()> event);
  void PostAfter(std::int64_t delay_ms, std::function<void()> event) {
    PostAt(now_ms_ + delay_ms, std::move(event));
  }
  std::size_t PendingEvents() const { return events_.size(); }
  int DoEventsCount() const { return do_events_count_; }

  // --- test hooks: busy pointer, quit ---
  // Every change of the busy pointer, in order (on = true); a set to the current value
  // is logged too.
  const std::vector<bool>& BusyLog() const { return busy_log_; }
  void ClearBusyLog() { busy_log_.clear(); }
  bool QuitRequested() const { return quit_requested_; }

  // --- test hooks: windows ---
  // A foreign top-level window (another program's), at the front of the ordinary band;
  // it does not take the activation.
  platform::WindowHandle CreateForeignWindow(const std::string& name, platform::Rect place,
                                             bool visible = true);
  void DestroyForeignWindow(platform::WindowHandle window);
  void SetForeignKeyHandler(platform::WindowHandle window,
                            std::function<void(const std::string&)> on_keys);
  bool Exists(platform::WindowHandle window) const;
  // The top-level window's record, or null.
  const TopLevel* Find(platform::WindowHandle window) const;
  bool IsVisible(platform::WindowHandle window) const;
  bool IsTopmost(platform::WindowHandle window) const;
  bool IsMaximized(platform::WindowHandle window) const;
  bool IsFullScreen(platform::WindowHandle window) const;
  // A foreign window enters or leaves full-screen mode (its program asks for it).
  void SetFullScreen(platform::WindowHandle window, bool on);
  // A foreign window's program asks for it to be maximised; a window in full-screen mode
  // is not maximised, as with ShowMaximized.
  void MaximizeForeign(platform::WindowHandle window);
  // The user restores a maximised window to its place before (a window in full-screen
  // mode stays so, and will leave it unmaximised), shown and active.
  void RestoreWindow(platform::WindowHandle window);
  // Top-level windows, front first (hidden ones included).
  const std::vector<platform::WindowHandle>& ZOrder() const { return z_order_; }
  // True when a is above b in the z-order.
  bool IsAbove(platform::WindowHandle a, platform::WindowHandle b) const;
  // The program's live window with that name (the newest if several), or null.
  SimWindow* FindWindow(const std::string& name) const;
  // The program's live windows in the order they were made.
  std::vector<SimWindow*> ProgramWindows() const;
  // The active window, the program's or a foreign one (0 for none).
  platform::WindowHandle ActiveWindow() const { return active_; }
  // Another program, or the user, activates a window (foreign or the program's).
  void ActivateWindow(platform::WindowHandle window);
  // The control holding the keyboard focus, or null.
  platform::Control* FocusedControl() const;
  SimControlBase* FocusedSimControl() const { return focus_; }
  void SetCursorPos(platform::Point point) { cursor_ = point; }
  // The centre of a top-level window or of a control, in screen pixels ({-1, -1} for an
  // unknown handle); PointAt moves the cursor there.
  platform::Point CenterOf(platform::WindowHandle handle) const;
  void PointAt(platform::WindowHandle handle) { cursor_ = CenterOf(handle); }
  const std::vector<WindowCall>& WindowCalls() const { return window_calls_; }
  void ClearWindowCalls() { window_calls_.clear(); }
  // SendKeys fails from now on (or works again).
  void SetSendKeysFails(bool fails) { send_keys_fails_ = fails; }
  // Every window call on a window that exists fails from now on with this kind, changing
  // nothing: kRefused as a window manager that says no, kNotSupported as a desktop that
  // offers no such call. Nothing lets them work again.
  void SetWindowCallsFail(std::optional<platform::ErrorKind> kind) { window_calls_fail_ = kind; }

  // --- test hooks: the task bar and global keys ---
  // The desktop has a task bar to list windows in (the default), or none.
  void SetTaskBar(bool present) { task_bar_ = present; }
  bool HasTaskBar() const { return task_bar_; }
  // The user brings a window minimised to the task bar back from there: it is shown and
  // active, out of the task bar, and its on_restored_by_user runs. False when the window
  // is not in the task bar.
  bool RestoreFromTaskBar(platform::WindowHandle window);
  // Another program holds the key from now on (the same text as GrabGlobalKey's).
  void TakeGlobalKey(const std::string& keys) { keys_taken_.push_back(keys); }
  // No program can hold keys on this desktop from now on.
  void SetGlobalKeysUnavailable(bool unavailable) { global_keys_unavailable_ = unavailable; }
  // The user presses a key grabbed with GrabGlobalKey: its handler runs at once. False
  // when the program holds no such key.
  bool PressGlobalKey(const std::string& keys);

  // --- toolbar arrangements, saved under three strings ---
  using ArrangementKey = std::tuple<std::string, std::string, std::string>;
  using Arrangement = std::vector<std::pair<std::string, bool>>;  // button key, visible
  std::map<ArrangementKey, Arrangement>& ToolbarStore() { return toolbar_store_; }

  // --- for the sim's windows, controls and timers ---
  platform::WindowHandle NewHandle() { return next_handle_++; }
  TopLevel& AddProgramWindow(SimWindow& window, const std::string& name, platform::Rect place);
  void RemoveProgramWindow(SimWindow& window);
  TopLevel* FindMutable(platform::WindowHandle window);
  // Whether a window call on the window goes ahead, and if not why.
  platform::Status WindowCallAllowed(platform::WindowHandle window) const;
  void AddTimer(SimTimer& timer);
  void RemoveTimer(SimTimer& timer);
  std::uint64_t NextTimerOrder() { return next_timer_order_++; }
  // Shows a window and activates it, front of its band.
  void ShowAndActivate(platform::WindowHandle window);
  // Hides a window; the activation passes to the front visible window of the program.
  void HideWindow(platform::WindowHandle window);
  void ToFrontOfBand(platform::WindowHandle window);
  // Moves the keyboard focus (null clears it), raising lost focus, then got focus.
  void MoveFocus(SimControlBase* control);
  // A control goes away: it loses the focus without events.
  void ForgetControl(SimControlBase& control);
  // A window was activated by the user (click): the activation, nothing else.
  void Activate(platform::WindowHandle window);

 private:
  void RunUntil(std::int64_t target_ms);
  void FireTimer(SimTimer& timer);
  void Log(WindowCall call) { window_calls_.push_back(std::move(call)); }
  void PlaceInZOrder(platform::WindowHandle window, bool front_of_band);
  void KeepOwnedAboveOwners();
  void PassActivation();
  void HideAny(TopLevel& record);
  // Moves or resizes a top-level window, the program's or a foreign one.
  void SetPlace(TopLevel& record, const platform::Rect& place);

  // The monitor, in twips, that holds the centre of a place (the primary when none does):
  // where the window manager maximises it or puts it full screen.
  platform::Rect MonitorOf(const platform::Rect& place) const;

  int screen_width_px_;
  int screen_height_px_;
  std::vector<MonitorPixels> monitors_px_;  // the primary first
  platform::Twips twips_per_pixel_x_;
  platform::Twips twips_per_pixel_y_;

  std::int64_t now_ms_ = 0;
  struct Event {
    std::int64_t due = 0;
    std::uint64_t order = 0;
    std::function<void()> run;
  };
  std::vector<Event> events_;
  std::uint64_t next_event_order_ = 0;
  std::vector<SimTimer*> timers_;
  std::uint64_t next_timer_order_ = 0;
  int do_events_count_ = 0;

  bool busy_ = false;
  std::vector<bool> busy_log_;
  bool quit_requested_ = false;

  platform::WindowHandle next_handle_ = 0x100;
  std::map<platform::WindowHandle, std::unique_ptr<TopLevel>> windows_;
  std::vector<platform::WindowHandle> z_order_;  // front first
  std::vector<SimWindow*> program_windows_;      // in the order they were made
  platform::WindowHandle active_ = 0;
  SimControlBase* focus_ = nullptr;
  platform::Point cursor_;
  std::vector<WindowCall> window_calls_;
  bool send_keys_fails_ = false;
  std::optional<platform::ErrorKind> window_calls_fail_;
  std::map<ArrangementKey, Arrangement> toolbar_store_;
  bool task_bar_ = true;
  std::map<std::string, std::function<void()>> global_keys_;
  std::vector<std::string> keys_taken_;
  bool global_keys_unavailable_ = false;
};

}  // namespace jorv::sim
