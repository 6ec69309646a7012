#include "platform/sim/sim_window.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_metrics.h"

namespace jorv::sim {

using platform::ControlKind;
using platform::Rect;
using platform::Twips;

// --- timers -----------------------------------------------------------------------

SimTimer::SimTimer(SimDesktop& desktop, std::string name, int interval_ms)
    : desktop_(&desktop),
      name_(std::move(name)),
      interval_(interval_ms),
      order_(desktop.NextTimerOrder()) {
  // The desktop keeps a reference to this timer from here until the destructor takes it out, so
  // the object must stay at one address.
  desktop_->AddTimer(*this);
}

SimTimer::~SimTimer() {
  // Each timer has its own link to the desktop; detaching the window does not clear it, so the
  // timer must be detached separately before the desktop goes.
  if (desktop_) desktop_->RemoveTimer(*this);
}

void SimTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  if (desktop_) due_ = desktop_->NowMs() + interval_;
}

void SimTimer::SetEnabled(bool enabled) {
  // Only the change from off to on restarts the count-down. With an interval of 500, enabling at
  // 1000 sets the due time to 1500; enabling again at 1200 leaves it there.
  if (enabled && !enabled_ && desktop_) due_ = desktop_->NowMs() + interval_;
  enabled_ = enabled;
}

void SimTimer::Tick(std::int64_t now) {
  // The next due time counts from the given time, not from the old due time: a tick due at 1500
  // but run at 1600 with interval 500 is next due at 2100. All members are written before the
  // handler runs, so a SetInterval made there is kept and nothing is touched after a destroy.
  due_ = now + interval_;
  ++ticks_;
  Raise(on_tick);  // may destroy this timer
}

// --- menus ------------------------------------------------------------------------

SimMenu::SimMenu(SimDesktop& desktop, const platform::MenuForm& form)
    : desktop_(desktop), form_(form) {
  for (const auto& item : form.items)
    items_.push_back(std::make_unique<SimMenuItem>(item));
}

platform::MenuItem& SimMenu::Item(const std::string& name) {
  for (auto& item : items_)
    if (item->Name() == name) return *item;
  throw std::logic_error("menu " + form_.name + " has no item " + name);
}

void SimMenu::Popup() {
  shown_ = true;
  ++popup_count_;
  position_ = desktop_.GetCursorPos();
}

bool SimMenu::Choose(const std::string& name) {
  if (!shown_) return false;
  // An unknown name throws from Item instead of returning false, but only while the menu is shown;
  // a hidden menu returns before the name is looked up.
  auto& item = dynamic_cast<SimMenuItem&>(Item(name));
  if (!item.Enabled() || item.IsSeparator()) return false;
  // Closed before the handler runs, so a handler that calls Popup again leaves the menu shown.
  shown_ = false;
  Raise(item.on_click);
  return true;
}

// --- windows ----------------------------------------------------------------------

SimWindow::SimWindow(SimDesktop& desktop, const platform::WindowForm& form)
    : desktop_(desktop), form_(form), handle_(desktop.NewHandle()), caption_(form.caption) {
  // Names are reserved with null pointers before the window joins the desktop. A duplicate
  // therefore throws while there is nothing to undo; a constructor that throws never reaches the
  // destructor that would remove the window.
  for (const auto& control : form.controls)
    if (!by_name_.emplace(control.name, nullptr).second)
      throw std::logic_error(form.name + ": two controls named " + control.name);
  // The form gives the client size, so the frame is added on top. A negative size counts as 0 and
  // leaves just the frame.
  Rect outer = form.place;
  outer.width = std::max(outer.width, Twips{0}) + FrameWidth();
  outer.height = std::max(outer.height, Twips{0}) + FrameHeight();
  record_ = &desktop_.AddProgramWindow(*this, form.name, outer);

  for (const auto& control : form.controls) {
    const platform::WindowHandle handle = desktop.NewHandle();
    std::unique_ptr<SimControlBase> made;
    switch (control.kind) {
      case ControlKind::kPushButton:
        made = std::make_unique<SimPushButton>(*this, control, handle);
        break;
      case ControlKind::kCheckBox:
        made = std::make_unique<SimCheckBox>(*this, control, handle);
        break;
      case ControlKind::kOptionButton:
        made = std::make_unique<SimOptionButton>(*this, control, handle);
        break;
      case ControlKind::kFrame:
        made = std::make_unique<SimFrame>(*this, control, handle);
        break;
      case ControlKind::kLabel:
        made = std::make_unique<SimLabel>(*this, control, handle);
        break;
      case ControlKind::kTextBox:
        made = std::make_unique<SimTextBox>(*this, control, handle);
        break;
      case ControlKind::kComboBox:
        made = std::make_unique<SimComboBox>(*this, control, handle);
        break;
      case ControlKind::kPictureBox:
        made = std::make_unique<SimPictureBox>(*this, control, handle);
        break;
      case ControlKind::kImage:
        made = std::make_unique<SimImageBox>(*this, control, handle);
        break;
      case ControlKind::kToolbar: {
        // The toolbar's own form is matched by control name; the last match wins, and the pointer
        // stays null when there is none.
        const platform::ToolbarForm* toolbar = nullptr;
        for (const auto& t : form.toolbars)
          if (t.control == control.name) toolbar = &t;
        made = std::make_unique<SimToolbar>(*this, control, toolbar, handle);
        break;
      }
    }
    // Fills the reserved entry. Until then FindControl returns null for this name, so a control's
    // constructor cannot find itself or a later control. The map only points; controls_ owns.
    by_name_[control.name] = made.get();
    controls_.push_back(std::move(made));
  }
  for (const auto& menu : form.menus)
    menus_.push_back(std::make_unique<SimMenu>(desktop, menu));
}

SimWindow::~SimWindow() {
  if (detached_) return;
  // The handler runs first, while controls, menus, timers and the desktop record all still exist.
  // Timers then go before the controls are forgotten, and the desktop record goes last.
  Raise(on_query_unload);
  timers_.clear();
  for (auto& control : controls_)
    desktop_.ForgetControl(*control);
  desktop_.RemoveProgramWindow(*this);
}

Twips SimWindow::FrameWidth() const {
  const metrics::Frame frame = metrics::FrameOf(form_.kind);
  // Frame metrics are in pixels. With 4 on each side and 15 twips per pixel, the frame adds (4 +
  // 4) * 15 = 120 twips.
  return static_cast<Twips>(frame.left + frame.right) * desktop_.TwipsPerPixelX();
}

Twips SimWindow::FrameHeight() const {
  const metrics::Frame frame = metrics::FrameOf(form_.kind);
  return static_cast<Twips>(frame.top + frame.bottom) * desktop_.TwipsPerPixelY();
}

Rect SimWindow::Place() const {
  return record_->place;
}

Twips SimWindow::ClientWidth() const {
  // An outer width smaller than the frame gives 0, never a negative size: 100 outside with a frame
  // of 120 is 0 inside.
  return std::max(record_->place.width - FrameWidth(), Twips{0});
}

Twips SimWindow::ClientHeight() const {
  return std::max(record_->place.height - FrameHeight(), Twips{0});
}

Twips SimWindow::ClientLeft() const {
  const metrics::Frame frame = metrics::FrameOf(form_.kind);
  return record_->place.left + static_cast<Twips>(frame.left) * desktop_.TwipsPerPixelX();
}

Twips SimWindow::ClientTop() const {
  const metrics::Frame frame = metrics::FrameOf(form_.kind);
  return record_->place.top + static_cast<Twips>(frame.top) * desktop_.TwipsPerPixelY();
}

void SimWindow::SetOuterPlace(Rect place) {
  place.width = std::max(place.width, Twips{0});
  place.height = std::max(place.height, Twips{0});
  // The old client size must be read before the record changes, as both are computed from it.
  // Comparing client sizes means that a plain move raises nothing, nor does a resize that stays
  // smaller than the frame.
  const Twips old_width = ClientWidth();
  const Twips old_height = ClientHeight();
  record_->place = place;
  if (ClientWidth() != old_width || ClientHeight() != old_height) Raise(on_resize);
}

void SimWindow::Move(Twips left, Twips top, Twips width, Twips height) {
  // Cleared before the new place is set, so an on_resize handler already sees the window as no
  // longer maximized.
  if (record_->maximized) record_->maximized = false;
  SetOuterPlace(Rect{left, top, width, height});
}

bool SimWindow::Visible() const {
  return record_->visible;
}

void SimWindow::Show() {
  desktop_.ShowAndActivate(handle_);
}

void SimWindow::Hide() {
  // Focus is dropped before the window is hidden, and only if one of this window's controls has
  // it; focus in another window is left alone.
  if (SimControlBase* focus = desktop_.FocusedSimControl(); focus && &focus->OwnerWindow() == this)
    desktop_.MoveFocus(nullptr);
  desktop_.HideWindow(handle_);
}

bool SimWindow::MinimizeToTaskBar() {
  if (!desktop_.HasTaskBar()) return false;
  Hide();
  record_->in_task_bar = true;
  return true;
}

bool SimWindow::MinimizedToTaskBar() const {
  return record_->in_task_bar;
}

bool SimWindow::IsActive() const {
  return desktop_.ActiveWindow() == handle_;
}
bool SimWindow::Topmost() const {
  return record_->topmost;
}

SimControlBase* SimWindow::FindControl(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

SimControlBase& SimWindow::Sim(const std::string& name) {
  SimControlBase* control = FindControl(name);
  if (!control) throw std::logic_error(form_.name + " has no control " + name);
  return *control;
}

// Returns null for a handle of another window or of this window itself, which lets SimTray::Press
// test each window in turn for an icon's owner.
SimControlBase* SimWindow::ControlByHandle(platform::WindowHandle handle) const {
  for (const auto& control : controls_)
    if (control->ControlHandle() == handle) return control.get();
  return nullptr;
}

template <typename T>
T& SimWindow::Typed(const std::string& name, const char* kind) {
  // Sim throws for an unknown name, so a null result here can only mean that the control exists
  // but is of another kind.
  auto* typed = dynamic_cast<T*>(&Sim(name));
  if (!typed) throw std::logic_error(form_.name + "." + name + " is not a " + kind);
  return *typed;
}

platform::Control& SimWindow::GetControl(const std::string& name) {
  return Sim(name).AsControl();
}
platform::PushButton& SimWindow::GetButton(const std::string& name) {
  return Typed<SimPushButton>(name, "push button");
}
platform::CheckBox& SimWindow::GetCheckBox(const std::string& name) {
  return Typed<SimCheckBox>(name, "check box");
}
platform::OptionButton& SimWindow::GetOptionButton(const std::string& name) {
  return Typed<SimOptionButton>(name, "option button");
}
platform::TextBox& SimWindow::GetTextBox(const std::string& name) {
  return Typed<SimTextBox>(name, "text box");
}
platform::ComboBox& SimWindow::GetComboBox(const std::string& name) {
  return Typed<SimComboBox>(name, "combo box");
}
platform::Label& SimWindow::GetLabel(const std::string& name) {
  return Typed<SimLabel>(name, "label");
}
platform::Frame& SimWindow::GetFrame(const std::string& name) {
  return Typed<SimFrame>(name, "frame");
}
platform::PictureBox& SimWindow::GetPictureBox(const std::string& name) {
  return Typed<SimPictureBox>(name, "picture box");
}
platform::ImageBox& SimWindow::GetImage(const std::string& name) {
  return Typed<SimImageBox>(name, "image");
}
platform::Toolbar& SimWindow::GetToolbar(const std::string& name) {
  return Typed<SimToolbar>(name, "toolbar");
}

SimCheckBox& SimWindow::SimCheck(const std::string& name) {
  return Typed<SimCheckBox>(name, "check box");
}
SimOptionButton& SimWindow::SimOption(const std::string& name) {
  return Typed<SimOptionButton>(name, "option button");
}
SimTextBox& SimWindow::SimText(const std::string& name) {
  return Typed<SimTextBox>(name, "text box");
}
SimComboBox& SimWindow::SimCombo(const std::string& name) {
  return Typed<SimComboBox>(name, "combo box");
}
SimToolbar& SimWindow::SimBar(const std::string& name) {
  return Typed<SimToolbar>(name, "toolbar");
}

SimMenu& SimWindow::SimPopup(const std::string& name) {
  for (auto& menu : menus_)
    if (menu->Name() == name) return *menu;
  throw std::logic_error(form_.name + " has no menu " + name);
}

platform::PopupMenu& SimWindow::GetMenu(const std::string& name) {
  return SimPopup(name);
}

platform::Timer& SimWindow::AddTimer(const std::string& name, int interval_ms) {
  if (FindTimer(name)) throw std::logic_error(form_.name + ": two timers named " + name);
  // The timer starts disabled. The returned reference stays valid as more timers are added,
  // because the vector holds pointers, and it ends with the window.
  timers_.push_back(std::make_unique<SimTimer>(desktop_, name, interval_ms));
  return *timers_.back();
}

SimTimer* SimWindow::FindTimer(const std::string& name) const {
  for (const auto& timer : timers_)
    if (timer->Name() == name) return timer.get();
  return nullptr;
}

// Returns the whole group in the order made, including the button that asks, so a caller that
// clears the others must skip itself. Buttons with an empty group name match each other too.
std::vector<SimOptionButton*> SimWindow::OptionGroup(const std::string& group) const {
  std::vector<SimOptionButton*> result;
  for (const auto& control : controls_)
    if (control->Kind() == ControlKind::kOptionButton && control->Form().group == group)
      result.push_back(dynamic_cast<SimOptionButton*>(control.get()));
  return result;
}

SimControlBase* SimWindow::DefaultButton() const {
  return ButtonMarked(&platform::ControlForm::default_button);
}

SimControlBase* SimWindow::CancelButton() const {
  return ButtonMarked(&platform::ControlForm::cancel_button);
}

// The first marked push button made wins. The mark is ignored on other kinds of control, and
// without a match the result is null.
SimControlBase* SimWindow::ButtonMarked(bool platform::ControlForm::*mark) const {
  for (const auto& control : controls_)
    if (control->Kind() == ControlKind::kPushButton && control->Form().*mark) return control.get();
  return nullptr;
}

const platform::ImageListForm* SimWindow::FindImageList(const std::string& name) const {
  for (const auto& list : form_.image_lists)
    if (list.name == name) return &list;
  return nullptr;
}

bool SimWindow::CloseByUser() {
  if (form_.close_button.empty()) return false;
  SimControlBase* button = FindControl(form_.close_button);
  // A control of another kind under that name does not count; otherwise the result is that of
  // Click.
  return button && button->Kind() == platform::ControlKind::kPushButton && button->Click();
}

bool SimWindow::ClickBackground() {
  if (!Visible()) return false;
  desktop_.ActivateWindow(handle_);
  Raise(on_click);
  return true;
}

bool SimWindow::PressKey(int key_code, int shift) {
  if (!Visible() || !IsActive()) return false;
  SimControlBase* focus = desktop_.FocusedSimControl();
  // The focused control gets the key first, Enter and Escape included; the marked buttons are
  // tried only when no control of this window has the focus.
  if (focus && &focus->OwnerWindow() == this) return focus->KeyDown(key_code, shift);
  SimControlBase* button = key_code == platform::kEnterKey    ? DefaultButton()
                           : key_code == platform::kEscapeKey ? CancelButton()
                                                              : nullptr;
  // The result is true even if no button was pressed: it says that the window took the key, not
  // that something happened.
  if (button && button->Reachable()) Raise(button->AsControl().on_click);
  return true;
}

platform::WindowHandle SimWindow::HitTest(Twips x, Twips y) const {
  const Twips cx = x - ClientLeft();
  const Twips cy = y - ClientTop();
  // Points on the frame, and also points outside the window, give the window's handle, so the
  // caller must already know that the point is over it. Right and bottom edges are exclusive: in a
  // client area 300 wide, 299 is inside and 300 is not.
  if (cx < 0 || cy < 0 || cx >= ClientWidth() || cy >= ClientHeight()) return handle_;
  const SimControlBase* hit = nullptr;
  for (const auto& control : controls_) {
    // Hidden and disabled controls are passed over, as WindowFromPoint does.
    if (!platform::HasOwnWindow(control->Kind())) continue;
    if (!control->ShownOnScreen() || !control->EnabledThroughFrames()) continue;
    const Rect r = control->ClientPlace();
    if (cx < r.left || cy < r.top || cx >= r.left + r.width || cy >= r.top + r.height) continue;
    // With >=, a control made later wins at equal depth, while a deeper one wins whatever the
    // order: depth 2 made first still beats depth 1 made last.
    if (!hit || control->Depth() >= hit->Depth()) hit = control.get();
  }
  return hit ? hit->ControlHandle() : handle_;
}

SimWindow& AsSim(platform::Window& window) {
  // Casting the pointer gives null on a mismatch, so the error can name the window; a reference
  // cast would throw std::bad_cast instead.
  auto* sim = dynamic_cast<SimWindow*>(&window);
  if (!sim) throw std::logic_error("not a simulated window: " + window.Name());
  return *sim;
}

}  // namespace jorv::sim
