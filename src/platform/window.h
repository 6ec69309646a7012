// A live top-level window built from a WindowForm, with its controls, popup menus and
// timers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/toolbar.h"

namespace jorv::platform {

class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual const std::string& Name() const = 0;
  virtual std::string Caption() const = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  std::function<void()> on_click;
};

class PopupMenu {
 public:
  virtual ~PopupMenu() = default;
  // A name that is not an item of this menu throws std::logic_error.
  virtual MenuItem& Item(const std::string& name) = 0;
  // Shows the menu at the mouse position and returns at once; a chosen item raises its
  // on_click later, as an event.
  virtual void Popup() = 0;
};

// A timer whose ticks are events of the user-interface thread. A tick does not come
// again while its own handler still runs, unless the handler lets events run.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual int Interval() const = 0;  // milliseconds
  virtual void SetInterval(int milliseconds) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  std::function<void()> on_tick;
};

class Window {
 public:
  virtual ~Window() = default;
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  virtual const std::string& Name() const = 0;
  virtual WindowHandle Handle() const = 0;

  // Outer geometry, caption bar and border included.
  virtual Rect Place() const = 0;
  virtual void Move(Twips left, Twips top, Twips width, Twips height) = 0;
  Twips Left() const { return Place().left; }
  Twips Top() const { return Place().top; }
  Twips Width() const { return Place().width; }
  Twips Height() const { return Place().height; }
  virtual Twips ClientWidth() const = 0;
  virtual Twips ClientHeight() const = 0;

  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Handle of the window's icon (the program's icon when the form asks for it), or 0.
  virtual std::uint32_t IconHandle() const = 0;

  virtual bool Visible() const = 0;
  // An ordinary show (activates, normal z-order band) and a hide.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Takes the window off the screen and lists it in the task bar and the window switcher
  // as an ordinary window of the program (a tool window too, which is otherwise left out
  // of both), until the user brings it back from there: then it is on the screen again
  // as the kind of window it is, out of the task bar, and on_restored_by_user runs. A
  // show or a hide by the program ends it as well, without the event. False when the
  // desktop has no task bar or switcher to list it in; the window is then as it was.
  virtual bool MinimizeToTaskBar() = 0;
  // True from MinimizeToTaskBar until the window is back.
  virtual bool MinimizedToTaskBar() const = 0;
  // Paints the window now, without waiting for events.
  virtual void PaintNow() = 0;

  // Controls by name, typed. A name that is not in the form, or a control of another
  // kind, is a programming error and throws std::logic_error.
  virtual Control& GetControl(const std::string& name) = 0;
  virtual PushButton& GetButton(const std::string& name) = 0;
  virtual CheckBox& GetCheckBox(const std::string& name) = 0;
  virtual OptionButton& GetOptionButton(const std::string& name) = 0;
  virtual TextBox& GetTextBox(const std::string& name) = 0;
  virtual ComboBox& GetComboBox(const std::string& name) = 0;
  virtual Label& GetLabel(const std::string& name) = 0;
  virtual Frame& GetFrame(const std::string& name) = 0;
  virtual PictureBox& GetPictureBox(const std::string& name) = 0;
  virtual ImageBox& GetImage(const std::string& name) = 0;
  virtual Toolbar& GetToolbar(const std::string& name) = 0;
  virtual PopupMenu& GetMenu(const std::string& name) = 0;

  // A timer owned by the window, stopped when the window is destroyed. Starts disabled
  // with the given interval.
  virtual Timer& AddTimer(const std::string& name, int interval_ms) = 0;

  // The client area changed size (sizable windows), in twips.
  std::function<void()> on_resize;
  // Clicks on the window's background outside every control.
  std::function<void()> on_click;
  // The window is about to be destroyed, for whatever reason. Cannot cancel.
  std::function<void()> on_query_unload;
  // The user brought the window back from the task bar (see MinimizeToTaskBar).
  std::function<void()> on_restored_by_user;
};

}  // namespace jorv::platform
