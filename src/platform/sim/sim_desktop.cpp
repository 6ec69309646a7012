#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/sim/sim_controls.h"
#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_window.h"

namespace jorv::sim {

using platform::Rect;
using platform::Twips;
using platform::WindowHandle;

SimDesktop::SimDesktop()
    : screen_width_px_(metrics::kScreenWidthPixels),
      screen_height_px_(metrics::kScreenHeightPixels),
      twips_per_pixel_x_(static_cast<Twips>(metrics::kTwipsPerPixel)),
      twips_per_pixel_y_(static_cast<Twips>(metrics::kTwipsPerPixel)) {}

// Windows and timers that outlive the desktop (a program declared after its platform is
// destroyed first, but one declared before it is not) forget it, so their destruction
// later touches nothing that is gone.
SimDesktop::~SimDesktop() {
  // DetachFromDesktop must not unregister the window or timer from here: erasing from the list
  // being walked would invalidate the loop.
  for (SimWindow* window : program_windows_)
    window->DetachFromDesktop();
  for (SimTimer* timer : timers_)
    timer->DetachFromDesktop();
}

// The caller owns the window. The desktop holds a plain pointer to it between AddProgramWindow and
// RemoveProgramWindow.
std::unique_ptr<platform::Window> SimDesktop::CreateWindow(const platform::WindowForm& form) {
  return std::make_unique<SimWindow>(*this, form);
}

// The size of the primary monitor, not of all monitors together: 1024 pixels at 15 twips per pixel
// give 15360.
Twips SimDesktop::ScreenWidth() const {
  return static_cast<Twips>(screen_width_px_) * twips_per_pixel_x_;
}
Twips SimDesktop::ScreenHeight() const {
  return static_cast<Twips>(screen_height_px_) * twips_per_pixel_y_;
}

// The result is never empty: with no monitor list set, the screen itself counts as one monitor at
// the origin. MonitorOf depends on this when it falls back to front(). The order of monitors_px_
// is kept, so the primary stays first.
std::vector<Rect> SimDesktop::Monitors() const {
  std::vector<Rect> monitors;
  if (monitors_px_.empty()) {
    monitors.push_back(Rect{0, 0, ScreenWidth(), ScreenHeight()});
    return monitors;
  }
  for (const MonitorPixels& m : monitors_px_)
    monitors.push_back(Rect{static_cast<Twips>(m.x) * twips_per_pixel_x_,
                            static_cast<Twips>(m.y) * twips_per_pixel_y_,
                            static_cast<Twips>(m.width) * twips_per_pixel_x_,
                            static_cast<Twips>(m.height) * twips_per_pixel_y_});
  return monitors;
}

// The centre decides, not the corner. With monitors at 0 to 15360 and 15360 to 30720, a place at
// left 14000 and width 4000 has its centre at 16000 and belongs to the second. Right and bottom
// edges are exclusive, so a centre on a shared edge matches one monitor, not both.
Rect SimDesktop::MonitorOf(const Rect& place) const {
  const std::vector<Rect> monitors = Monitors();
  const Twips cx = place.left + place.width / 2;
  const Twips cy = place.top + place.height / 2;
  for (const Rect& m : monitors)
    if (cx >= m.left && cx < m.left + m.width && cy >= m.top && cy < m.top + m.height) return m;
  return monitors.front();
}

// Clearing the list makes Monitors() fall back to the new screen size; otherwise it would go on
// reporting the old monitors.
void SimDesktop::SetScreenPixels(int width, int height) {
  screen_width_px_ = width;
  screen_height_px_ = height;
  monitors_px_.clear();
}

// An empty list is ignored and the present monitors stay. The primary's size is read before the
// list is moved from.
void SimDesktop::SetMonitorPixels(std::vector<MonitorPixels> monitors) {
  if (monitors.empty()) return;
  screen_width_px_ = monitors.front().width;
  screen_height_px_ = monitors.front().height;
  monitors_px_ = std::move(monitors);
}

// Places already stored in twips are not rescaled, so the same window then covers a different
// number of pixels. Neither value may be zero, because CenterOf divides by both.
void SimDesktop::SetTwipsPerPixel(Twips x, Twips y) {
  twips_per_pixel_x_ = x;
  twips_per_pixel_y_ = y;
}

void SimDesktop::SetBusyPointer(bool on) {
  busy_ = on;
  busy_log_.push_back(on);
}

// --- event loop -------------------------------------------------------------------

void SimDesktop::Post(std::function<void()> event) {
  PostAt(now_ms_, std::move(event));
}

// The order number is unique and breaks ties between events. It also identifies an event after the
// vector has moved or lost elements, when a pointer or iterator would no longer hold. A time
// already past is allowed: the event is then due at once.
void SimDesktop::PostAt(std::int64_t time_ms, std::function<void()> event) {
  events_.push_back(Event{time_ms, next_event_order_++, std::move(event)});
}

// Works from a snapshot of order numbers, so an event posted by a handler during this call waits
// for the next one. Events run in posting order even if their due times differ: one posted first
// for time 20 runs before one posted second for time 10, once both are due.
void SimDesktop::DoEvents() {
  ++do_events_count_;
  // What is pending now, once: events first (in the order posted), then due timers.
  std::vector<std::uint64_t> due_events;
  for (const auto& event : events_)
    if (event.due <= now_ms_) due_events.push_back(event.order);
  std::sort(due_events.begin(), due_events.end());
  for (std::uint64_t order : due_events) {
    auto it = std::find_if(events_.begin(), events_.end(),
                           [order](const Event& e) { return e.order == order; });
    if (it == events_.end()) continue;  // ran in a nested DoEvents
    // The handler is taken out and its event erased before it runs. A nested DoEvents therefore
    // cannot run it twice, and the handler may post new events, which can reallocate events_.
    auto run = std::move(it->run);
    events_.erase(it);
    if (run) run();
  }
  // Collected after the events have run, so a timer that an event armed or stopped is judged by
  // its new state. The pairs sort by due time, then by order number.
  std::vector<std::pair<std::int64_t, std::uint64_t>> due_timers;
  for (const SimTimer* timer : timers_)
    if (timer->Armed() && timer->Due() <= now_ms_)
      due_timers.emplace_back(timer->Due(), timer->Order());
  std::sort(due_timers.begin(), due_timers.end());
  for (const auto& [due, order] : due_timers) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [order = order](const SimTimer* t) { return t->Order() == order; });
    // An earlier handler may have removed this timer, stopped it or set it to a later time, so it
    // is looked up and checked again before it ticks.
    if (it == timers_.end()) continue;
    SimTimer& timer = **it;
    if (!timer.Armed() || timer.Due() > now_ms_) continue;
    timer.Tick(now_ms_);
  }
}

// A negative wait counts as zero, so the clock cannot go back. A zero wait still runs everything
// due now.
void SimDesktop::WaitProcessingEvents(int milliseconds) {
  RunUntil(now_ms_ + std::max(milliseconds, 0));
}

void SimDesktop::AdvanceMs(std::int64_t milliseconds) {
  RunUntil(now_ms_ + std::max<std::int64_t>(milliseconds, 0));
}

// Each pass picks the single earliest item and scans again, since a handler may add or remove
// anything. An event posted by a handler for a time up to the target therefore runs in this same
// call, unlike in DoEvents. The loop ends when nothing is due by the target, so a ticking timer
// has to disarm or move its due time on.
void SimDesktop::RunUntil(std::int64_t target_ms) {
  for (;;) {
    // The earliest event and the earliest timer due by the target.
    const Event* event = nullptr;
    for (const auto& e : events_) {
      if (e.due > target_ms) continue;
      if (!event || e.due < event->due || (e.due == event->due && e.order < event->order))
        event = &e;
    }
    SimTimer* timer = nullptr;
    for (SimTimer* t : timers_) {
      if (!t->Armed() || t->Due() > target_ms) continue;
      if (!timer || t->Due() < timer->Due() ||
          (t->Due() == timer->Due() && t->Order() < timer->Order()))
        timer = t;
    }
    if (!event && !timer) break;
    // At equal times the event goes before the timer: with both due at 50, the event's handler can
    // still stop the timer.
    if (event && (!timer || event->due <= timer->Due())) {
      // An overdue item runs at the present time, not at its own: an event due at 10 when the
      // clock is at 50 runs at 50.
      now_ms_ = std::max(now_ms_, event->due);
      const std::uint64_t order = event->order;
      auto it = std::find_if(events_.begin(), events_.end(),
                             [order](const Event& e) { return e.order == order; });
      auto run = std::move(it->run);
      events_.erase(it);
      if (run) run();
    } else {
      now_ms_ = std::max(now_ms_, timer->Due());
      timer->Tick(now_ms_);
    }
  }
  // A handler may itself have waited past the target. If the target is 100 and a nested wait
  // reached 150, the clock stays at 150.
  now_ms_ = std::max(now_ms_, target_ms);
}

void SimDesktop::AddTimer(SimTimer& timer) {
  timers_.push_back(&timer);
}

// Compares addresses and does nothing for a timer that is not in the list.
void SimDesktop::RemoveTimer(SimTimer& timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
}

// --- windows ----------------------------------------------------------------------

TopLevel& SimDesktop::AddProgramWindow(SimWindow& window, const std::string& name, Rect place) {
  auto record = std::make_unique<TopLevel>();
  record->handle = window.Handle();
  record->name = name;
  record->place = place;
  record->program_window = &window;
  TopLevel& result = *record;
  // The record must be in the map before PlaceInZOrder runs, since that looks the handle up and
  // returns without placing an unknown one.
  windows_[record->handle] = std::move(record);
  PlaceInZOrder(result.handle, true);
  program_windows_.push_back(&window);
  return result;
}

void SimDesktop::RemoveProgramWindow(SimWindow& window) {
  const WindowHandle handle = window.Handle();
  program_windows_.erase(std::remove(program_windows_.begin(), program_windows_.end(), &window),
                         program_windows_.end());
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
  windows_.erase(handle);
  // Comes last, when the window has left both lists, so the activation cannot pass back to it.
  if (active_ == handle) PassActivation();
}

WindowHandle SimDesktop::CreateForeignWindow(const std::string& name, Rect place, bool visible) {
  auto record = std::make_unique<TopLevel>();
  record->handle = NewHandle();
  record->name = name;
  record->place = place;
  record->visible = visible;
  const WindowHandle handle = record->handle;
  windows_[handle] = std::move(record);
  PlaceInZOrder(handle, true);
  return handle;
}

void SimDesktop::DestroyForeignWindow(WindowHandle window) {
  auto it = windows_.find(window);
  // Program windows are refused here; they leave through RemoveProgramWindow, which also clears
  // their entry in program_windows_.
  if (it == windows_.end() || it->second->program_window) return;
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), window), z_order_.end());
  windows_.erase(it);
  if (active_ == window) PassActivation();
}

void SimDesktop::SetForeignKeyHandler(WindowHandle window,
                                      std::function<void(const std::string&)> on_keys) {
  if (TopLevel* record = FindMutable(window)) record->on_keys = std::move(on_keys);
}

bool SimDesktop::Exists(WindowHandle window) const {
  return Find(window) != nullptr;
}

const TopLevel* SimDesktop::Find(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.get();
}

TopLevel* SimDesktop::FindMutable(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.get();
}

bool SimDesktop::IsVisible(WindowHandle window) const {
  const TopLevel* record = Find(window);
  return record && record->visible;
}
bool SimDesktop::IsTopmost(WindowHandle window) const {
  const TopLevel* record = Find(window);
  return record && record->topmost;
}
bool SimDesktop::IsMaximized(WindowHandle window) const {
  const TopLevel* record = Find(window);
  return record && record->maximized;
}

bool SimDesktop::IsFullScreen(WindowHandle window) const {
  const TopLevel* record = Find(window);
  return record && record->full_screen;
}

void SimDesktop::SetFullScreen(WindowHandle window, bool on) {
  TopLevel* record = FindMutable(window);
  // Asking for the mode the window already has must do nothing: a second "on" would overwrite
  // windowed_place with the full-screen rectangle and lose the way back.
  if (!record || record->program_window || record->full_screen == on) return;
  record->full_screen = on;
  if (on) {
    record->windowed_place = record->place;
    record->place = MonitorOf(record->place);
  } else {
    record->place = record->windowed_place;
  }
}

void SimDesktop::MaximizeForeign(WindowHandle window) {
  TopLevel* record = FindMutable(window);
  if (!record || record->program_window || record->full_screen) return;
  if (!record->maximized) record->restore_place = record->place;
  record->maximized = true;
  SetPlace(*record, MonitorOf(record->place));
}

// The list runs front to back, so the smaller position is the higher window. If either handle is
// unknown the answer is false, whichever way round they are given.
bool SimDesktop::IsAbove(WindowHandle a, WindowHandle b) const {
  auto ia = std::find(z_order_.begin(), z_order_.end(), a);
  auto ib = std::find(z_order_.begin(), z_order_.end(), b);
  return ia != z_order_.end() && ib != z_order_.end() && ia < ib;
}

SimWindow* SimDesktop::FindWindow(const std::string& name) const {
  for (auto it = program_windows_.rbegin(); it != program_windows_.rend(); ++it)
    if ((*it)->Name() == name) return *it;
  return nullptr;
}

// Returns a copy, so a caller can walk it while windows open or close, though a pointer in it dies
// with its window.
std::vector<SimWindow*> SimDesktop::ProgramWindows() const {
  return program_windows_;
}

// Takes the window out, finds its band from the record's topmost flag and puts it back at one end.
// With T topmost and the order T, A, B, moving B to the front of its band gives T, B, A. The flag
// must be set before the call.
void SimDesktop::PlaceInZOrder(WindowHandle window, bool front_of_band) {
  const TopLevel* record = Find(window);
  if (!record) return;
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), window), z_order_.end());
  // The band: topmost windows come first.
  auto band_begin = z_order_.begin();
  // Find is used without a null check: every handle in z_order_ must have a record in windows_.
  auto band_end = std::find_if(z_order_.begin(), z_order_.end(),
                               [this](WindowHandle h) { return !Find(h)->topmost; });
  if (!record->topmost) {
    band_begin = band_end;
    band_end = z_order_.end();
  }
  z_order_.insert(front_of_band ? band_begin : band_end, window);
  KeepOwnedAboveOwners();
}

// Owners are matched by form name, and the first other window with that name is used. If D is
// owned by O and the order is O, X, D, then D is taken out and put back before O, giving D, O, X.
// An owned window already in front of its owner is left where it is.
void SimDesktop::KeepOwnedAboveOwners() {
  // An owned window lies just above its owner whenever the owner has come above it.
  for (const SimWindow* owned : program_windows_) {
    const std::string& owner_name = owned->Form().owner;
    if (owner_name.empty()) continue;
    for (const SimWindow* owner : program_windows_) {
      if (owner == owned || owner->Form().name != owner_name) continue;
      const WindowHandle handle = owned->Handle();
      const auto at_owner = std::find(z_order_.begin(), z_order_.end(), owner->Handle());
      const auto at_owned = std::find(z_order_.begin(), z_order_.end(), handle);
      if (at_owner == z_order_.end() || at_owned == z_order_.end() || at_owned < at_owner) break;
      z_order_.erase(at_owned);
      z_order_.insert(std::find(z_order_.begin(), z_order_.end(), owner->Handle()), handle);
      break;
    }
  }
}

void SimDesktop::ToFrontOfBand(WindowHandle window) {
  PlaceInZOrder(window, true);
}

void SimDesktop::Activate(WindowHandle window) {
  if (Exists(window)) active_ = window;
}

// A hidden window is refused. A minimised one is accepted and stays minimised, whereas
// ShowAndActivate would clear that flag.
void SimDesktop::ActivateWindow(WindowHandle window) {
  TopLevel* record = FindMutable(window);
  if (!record || !record->visible) return;
  ToFrontOfBand(window);
  active_ = window;
}

// Takes the frontmost window that is visible and not minimised, foreign ones included, without
// restacking. If there is none, the active handle stays 0.
void SimDesktop::PassActivation() {
  active_ = 0;
  for (WindowHandle h : z_order_) {
    const TopLevel* record = Find(h);
    if (record && record->visible && !record->minimized) {
      active_ = h;
      return;
    }
  }
}

void SimDesktop::ShowAndActivate(WindowHandle window) {
  TopLevel* record = FindMutable(window);
  if (!record) return;
  record->visible = true;
  record->minimized = false;
  record->in_task_bar = false;
  ToFrontOfBand(window);
  active_ = window;
}

void SimDesktop::HideWindow(WindowHandle window) {
  TopLevel* record = FindMutable(window);
  if (!record) return;
  record->visible = false;
  record->in_task_bar = false;
  if (active_ == window) PassActivation();
}

void SimDesktop::HideAny(TopLevel& record) {
  if (record.program_window)
    record.program_window->Hide();  // takes the focus from its controls as well
  else
    HideWindow(record.handle);
}

platform::Desktop::GlobalKey SimDesktop::GrabGlobalKey(const std::string& keys,
                                                       std::function<void()> on_press) {
  if (!on_press) {
    global_keys_.erase(keys);
    return GlobalKey::kGrabbed;
  }
  if (global_keys_unavailable_) return GlobalKey::kUnavailable;
  if (std::find(keys_taken_.begin(), keys_taken_.end(), keys) != keys_taken_.end())
    return GlobalKey::kTakenByAnother;
  global_keys_[keys] = std::move(on_press);
  return GlobalKey::kGrabbed;
}

bool SimDesktop::PressGlobalKey(const std::string& keys) {
  auto it = global_keys_.find(keys);
  if (it == global_keys_.end()) return false;
  Raise(it->second);
  return true;
}

bool SimDesktop::RestoreFromTaskBar(WindowHandle window) {
  TopLevel* record = FindMutable(window);
  if (!record || !record->in_task_bar || !record->program_window) return false;
  ShowAndActivate(window);
  Raise(record->program_window->on_restored_by_user);
  return true;
}

// Gives 0 while a foreign window is active; ActiveWindow() reports that one too.
WindowHandle SimDesktop::GetActiveWindow() const {
  const TopLevel* record = Find(active_);
  return record && record->program_window ? active_ : 0;
}

// Converts the point to twips (pixel 10 at 15 twips per pixel is 150) and searches from the front.
// Right and bottom edges lie outside a window.
WindowHandle SimDesktop::WindowFromPoint(platform::Point point) const {
  const Twips x = static_cast<Twips>(point.x) * twips_per_pixel_x_;
  const Twips y = static_cast<Twips>(point.y) * twips_per_pixel_y_;
  for (WindowHandle h : z_order_) {
    const TopLevel* record = Find(h);
    if (!record || !record->visible || record->minimized) continue;
    const Rect& r = record->place;
    if (x < r.left || y < r.top || x >= r.left + r.width || y >= r.top + r.height) continue;
    // The first program window under the point settles the search: HitTest's answer is returned as
    // it is, and windows behind are not tried.
    if (record->program_window) return record->program_window->HitTest(x, y);
    return h;
  }
  return 0;
}

// Tries top-level windows first, then the controls of each program window, whose client places are
// shifted by the window's client origin. Visibility is not checked. A place at left 1500 and width
// 3000 has its centre at 3000 twips, which is pixel 200 at 15 twips per pixel.
platform::Point SimDesktop::CenterOf(WindowHandle handle) const {
  std::optional<Rect> r;
  if (const TopLevel* record = Find(handle)) r = record->place;
  for (const SimWindow* window : program_windows_) {
    if (r) break;
    if (const SimControlBase* control = window->ControlByHandle(handle)) {
      r = control->ClientPlace();
      r->left += window->ClientLeft();
      r->top += window->ClientTop();
    }
  }
  if (!r) return {-1, -1};
  return {static_cast<std::int32_t>((r->left + r->width / 2) / twips_per_pixel_x_),
          static_cast<std::int32_t>((r->top + r->height / 2) / twips_per_pixel_y_)};
}

// --- focus ------------------------------------------------------------------------

platform::Control* SimDesktop::FocusedControl() const {
  return focus_ ? &focus_->AsControl() : nullptr;
}

// The focus changes before either event, so a lost-focus handler already sees the new control as
// focused.
void SimDesktop::MoveFocus(SimControlBase* control) {
  if (control == focus_) return;
  SimControlBase* old = focus_;
  focus_ = control;
  if (old) Raise(old->AsControl().on_lost_focus);
  // The lost-focus handler may have moved the focus again or destroyed the control. If focus goes
  // from A to B and A's handler moves it to C, the nested call raises B's lost focus and C's got
  // focus, and B gets no got focus here.
  if (control && focus_ == control) Raise(control->AsControl().on_got_focus);
}

// Has to run before the control is destroyed, or focus_ would be left pointing at it.
void SimDesktop::ForgetControl(SimControlBase& control) {
  if (focus_ == &control) focus_ = nullptr;
}

// --- window calls -----------------------------------------------------------------

platform::Status SimDesktop::WindowCallAllowed(WindowHandle window) const {
  using platform::ErrorKind;
  if (!Exists(window))
    return platform::Fail(ErrorKind::kGone, "window " + std::to_string(window) + " is gone");
  if (window_calls_fail_ == ErrorKind::kRefused)
    return platform::Fail(ErrorKind::kRefused, "the window manager refused");
  if (window_calls_fail_)
    return platform::Fail(*window_calls_fail_, "this desktop makes no such window call");
  return {};
}

platform::Status SimDesktop::ShowKeptAbove(WindowHandle window, bool above) {
  WindowCall call{"ShowKeptAbove", window, above, {}, false};
  platform::Status allowed = WindowCallAllowed(window);
  if (allowed) {
    TopLevel* record = FindMutable(window);
    record->topmost = above;
    PlaceInZOrder(window, true);
    record->visible = true;
    record->minimized = false;
    record->in_task_bar = false;
  }
  call.result = allowed.ok();
  Log(call);
  return allowed;
}

platform::Status SimDesktop::RaiseWithoutActivating(WindowHandle window) {
  WindowCall call{"RaiseWithoutActivating", window, false, {}, false};
  platform::Status allowed = WindowCallAllowed(window);
  if (allowed) PlaceInZOrder(window, true);
  call.result = allowed.ok();
  Log(call);
  return allowed;
}

platform::Status SimDesktop::ShowWithoutActivating(WindowHandle window) {
  WindowCall call{"ShowWithoutActivating", window, false, {}, false};
  platform::Status allowed = WindowCallAllowed(window);
  if (allowed) {
    TopLevel* record = FindMutable(window);
    record->visible = true;
    record->minimized = false;
    record->in_task_bar = false;
  }
  call.result = allowed.ok();
  Log(call);
  return allowed;
}

platform::Status SimDesktop::ShowMaximized(WindowHandle window) {
  WindowCall call{"ShowMaximized", window, false, {}, false};
  platform::Status allowed = WindowCallAllowed(window);
  if (allowed) {
    TopLevel* record = FindMutable(window);
    // A full-screen window is only shown: the window manager does not maximise it.
    if (!record->full_screen) {
      if (!record->maximized) record->restore_place = record->place;
      record->maximized = true;
      SetPlace(*record, MonitorOf(record->place));
    }
    ShowAndActivate(window);
  }
  call.result = allowed.ok();
  Log(call);
  return allowed;
}

void SimDesktop::RestoreWindow(WindowHandle window) {
  TopLevel* record = FindMutable(window);
  if (!record) return;
  // A window maximised before going full screen has its maximised rectangle in windowed_place.
  // Replacing that with restore_place makes SetFullScreen(window, false) return it to its original
  // size.
  if (record->full_screen) {
    // Full-screen mode stays; the window will come back from it unmaximised.
    if (record->maximized) record->windowed_place = record->restore_place;
    record->maximized = false;
  } else if (record->maximized) {
    record->maximized = false;
    SetPlace(*record, record->restore_place);
  }
  ShowAndActivate(window);
}

platform::Status SimDesktop::BringToFront(WindowHandle window) {
  WindowCall call{"BringToFront", window, false, {}, false};
  platform::Status allowed = WindowCallAllowed(window);
  if (allowed) {
    ToFrontOfBand(window);
    active_ = window;
  }
  call.result = allowed.ok();
  Log(call);
  // Another program's window takes the keyboard when the window manager grants it, and
  // the real desktop lets events run while it waits for that (a click may come in).
  const TopLevel* record = Find(window);
  if (allowed && record && !record->program_window) DoEvents();
  return allowed;
}

// A program window is moved through its own SetOuterPlace rather than by writing its record here,
// so the SimWindow takes part in the change.
void SimDesktop::SetPlace(TopLevel& record, const Rect& place) {
  if (record.program_window)
    record.program_window->SetOuterPlace(place);
  else
    record.place = place;
}

// Succeeds even when no window is active or the active one has no key handler; the keys then go
// nowhere but are still logged.
platform::Status SimDesktop::SendKeys(const std::string& keys) {
  WindowCall call{"SendKeys", active_, false, keys, false};
  if (send_keys_fails_) {
    Log(call);
    return platform::Fail("keys could not be sent");
  }
  call.result = true;
  // Logged before the handler runs, so any window calls the handler causes come after this one in
  // the log.
  Log(call);
  if (TopLevel* record = FindMutable(active_); record && record->on_keys)
    Raise(record->on_keys, keys);
  return {};
}

}  // namespace jorv::sim
