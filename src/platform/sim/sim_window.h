// A simulated top-level window built from a WindowForm: its frame (metrics per kind),
// its controls, popup menus and timers.
//
//  - Created hidden, at the WindowForm's left and top, with its client size; the outer
//    size adds the frame of its kind (sim_metrics.h).
//  - Show is an ordinary show: visible, front of its band, active. Hide passes the
//    activation on and takes the focus from its controls (raising on_lost_focus).
//  - on_resize is raised whenever the client area changes size (Move, maximise).
//  - Destroying the window raises on_query_unload, stops its timers, takes the focus
//    without raising events, and removes it from the desktop.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_controls.h"
#include "platform/sim/sim_toolbar.h"
#include "platform/window.h"

namespace jorv::sim {

class SimDesktop;
struct TopLevel;

// The program's icon, as IconHandle reports it for a window whose WindowForm asks for it.
inline constexpr std::uint32_t kProgramIconHandle = 0x7001;

class SimTimer : public platform::Timer {
 public:
  SimTimer(SimDesktop& desktop, std::string name, int interval_ms);
  ~SimTimer() override;
  SimTimer(const SimTimer&) = delete;
  SimTimer& operator=(const SimTimer&) = delete;

  int Interval() const override { return interval_; }
  // Restarts the count-down when the timer is enabled.
  void SetInterval(int milliseconds) override;
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;

  const std::string& Name() const { return name_; }
  // Clock time of the next tick (meaningful while enabled with an interval above 0).
  std::int64_t Due() const { return due_; }
  bool Armed() const { return enabled_ && interval_ > 0; }
  int TickCount() const { return ticks_; }
  std::uint64_t Order() const { return order_; }
  // Runs one tick now; the next one is due one interval later.
  void Tick(std::int64_t now);
  void DetachFromDesktop() { desktop_ = nullptr; }

 private:
  SimDesktop* desktop_;  // null once the desktop has gone
  std::string name_;
  int interval_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
  int ticks_ = 0;
  std::uint64_t order_;
};

class SimMenuItem : public platform::MenuItem {
 public:
  explicit SimMenuItem(const platform::MenuItemForm& form) : form_(form) {}
  const std::string& Name() const override { return form_.name; }
  std::string Caption() const override { return form_.caption; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsSeparator() const { return form_.caption == "-"; }

 private:
  platform::MenuItemForm form_;
  bool enabled_ = true;
};

class SimMenu : public platform::PopupMenu {
 public:
  SimMenu(SimDesktop& desktop, const platform::MenuForm& form);
  platform::MenuItem& Item(const std::string& name) override;
  void Popup() override;

  // --- test hooks ---
  const std::string& Name() const { return form_.name; }
  bool Shown() const { return shown_; }
  int PopupCount() const { return popup_count_; }
  // The cursor position (screen pixels) at the last Popup.
  platform::Point PopupPosition() const { return position_; }
  // The user picks an item of the shown menu: the menu closes and the item's on_click
  // runs when it is enabled. False when the menu is not shown, or the item is disabled
  // or a separator (the menu then stays open).
  bool Choose(const std::string& name);
  void Dismiss() { shown_ = false; }
  const std::vector<std::unique_ptr<SimMenuItem>>& Items() const { return items_; }

 private:
  SimDesktop& desktop_;
  platform::MenuForm form_;
  std::vector<std::unique_ptr<SimMenuItem>> items_;
  bool shown_ = false;
  int popup_count_ = 0;
  platform::Point position_;
};

class SimWindow : public platform::Window {
 public:
  SimWindow(SimDesktop& desktop, const platform::WindowForm& form);
  ~SimWindow() override;

  // --- platform::Window ---
  const std::string& Name() const override { return form_.name; }
  platform::WindowHandle Handle() const override { return handle_; }
  platform::Rect Place() const override;
  void Move(platform::Twips left, platform::Twips top, platform::Twips width,
            platform::Twips height) override;
  platform::Twips ClientWidth() const override;
  platform::Twips ClientHeight() const override;
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  std::uint32_t IconHandle() const override { return form_.has_icon ? kProgramIconHandle : 0; }
  bool Visible() const override;
  void Show() override;
  void Hide() override;
  bool MinimizeToTaskBar() override;
  bool MinimizedToTaskBar() const override;
  void PaintNow() override { ++paint_count_; }
  platform::Control& GetControl(const std::string& name) override;
  platform::PushButton& GetButton(const std::string& name) override;
  platform::CheckBox& GetCheckBox(const std::string& name) override;
  platform::OptionButton& GetOptionButton(const std::string& name) override;
  platform::TextBox& GetTextBox(const std::string& name) override;
  platform::ComboBox& GetComboBox(const std::string& name) override;
  platform::Label& GetLabel(const std::string& name) override;
  platform::Frame& GetFrame(const std::string& name) override;
  platform::PictureBox& GetPictureBox(const std::string& name) override;
  platform::ImageBox& GetImage(const std::string& name) override;
  platform::Toolbar& GetToolbar(const std::string& name) override;
  platform::PopupMenu& GetMenu(const std::string& name) override;
  platform::Timer& AddTimer(const std::string& name, int interval_ms) override;

  // --- test hooks ---
  const platform::WindowForm& Form() const { return form_; }
  platform::WindowKind Kind() const { return form_.kind; }
  SimDesktop& Desktop() const { return desktop_; }
  // Controls by name (std::logic_error for an unknown name or another kind).
  SimControlBase& Sim(const std::string& name);
  SimControlBase* FindControl(const std::string& name) const;
  SimControlBase* ControlByHandle(platform::WindowHandle handle) const;
  SimCheckBox& SimCheck(const std::string& name);
  SimOptionButton& SimOption(const std::string& name);
  SimTextBox& SimText(const std::string& name);
  SimComboBox& SimCombo(const std::string& name);
  SimToolbar& SimBar(const std::string& name);
  SimMenu& SimPopup(const std::string& name);
  SimTimer* FindTimer(const std::string& name) const;
  const std::vector<std::unique_ptr<SimControlBase>>& Controls() const { return controls_; }
  // The other option buttons of a group.
  std::vector<SimOptionButton*> OptionGroup(const std::string& group) const;
  SimControlBase* DefaultButton() const;
  // The button Escape presses, when the form marks one.
  SimControlBase* CancelButton() const;
  SimControlBase* ButtonMarked(bool platform::ControlForm::*mark) const;
  const platform::ImageListForm* FindImageList(const std::string& name) const;
  // The user clicks the window outside every control: activates it, raises on_click.
  bool ClickBackground();
  // The user closes the window through the window manager: presses the form's close
  // button, if it names one that is shown and enabled.
  bool CloseByUser();
  // A key typed while this window is active: it reaches the focused control of the
  // window (see SimControlBase::KeyDown); with no focused control here, Enter presses
  // the default button. False when the window is hidden or not active.
  bool PressKey(int key_code, int shift);
  bool IsActive() const;
  bool Topmost() const;
  int PaintCount() const { return paint_count_; }
  // Top-left corner of the client area on the screen, twips.
  platform::Twips ClientLeft() const;
  platform::Twips ClientTop() const;
  // The control (deepest, then last made) or the window under a point in screen twips.
  // Labels and images count as the window (they have no window of their own); hidden or
  // disabled controls are passed over.
  platform::WindowHandle HitTest(platform::Twips x, platform::Twips y) const;
  // The desktop moves or resizes the window (maximise, restore).
  void SetOuterPlace(platform::Rect place);
  // The desktop is going away: from now on the window may only be destroyed, which then
  // leaves the desktop alone and raises no query-unload (the services a handler would
  // reach have gone).
  void DetachFromDesktop() { detached_ = true; }

 private:
  template <typename T>
  T& Typed(const std::string& name, const char* kind);
  platform::Twips FrameWidth() const;
  platform::Twips FrameHeight() const;

  SimDesktop& desktop_;
  platform::WindowForm form_;
  platform::WindowHandle handle_;
  TopLevel* record_;
  std::string caption_;
  std::vector<std::unique_ptr<SimControlBase>> controls_;
  std::map<std::string, SimControlBase*> by_name_;
  std::vector<std::unique_ptr<SimMenu>> menus_;
  std::vector<std::unique_ptr<SimTimer>> timers_;
  int paint_count_ = 0;
  bool detached_ = false;
};

// The simulated window behind an interface reference (std::logic_error otherwise).
SimWindow& AsSim(platform::Window& window);

}  // namespace jorv::sim
