// Simulated controls. Each control implements its interface of controls.h and offers
// test hooks that act as a user would: they return false (and do nothing) when a user
// could not do it, because the window is hidden or the control is invisible or disabled.
//
// Behaviour worth knowing:
//  - A click or a double click on a control that can take the focus (push buttons, check
//    boxes, option buttons, text and combo boxes) gives it the focus first, and activates
//    its window, as a mouse press does.
//  - Control::SetFocus fails when the window is hidden, or the control (or a frame it
//    sits in) is invisible or disabled, or it is of a kind that takes no focus (label,
//    frame, picture box, image, toolbar). It moves the focus, raising on_lost_focus on the
//    old control and on_got_focus on the new one, and activates the control's window
//    unless another program's window is active (a background program cannot take the
//    foreground).
//  - CheckBox::SetValue from code raises on_change when the value changes; any non-zero
//    value ticks the box and is stored as -1. A user click toggles the value, raises
//    on_change, then on_click.
//  - OptionButton::SetSelected(true) from code raises on_select only when the button was
//    not selected; a user click selects it the same way, then raises on_click.
//  - A combo box's height follows its font (metrics::ComboHeightPixels); Move ignores the
//    height it is given. PickEntry sets the text to the entry, then raises on_click.
//  - A label with auto_size takes the size of its caption (metrics text width and line
//    height); with word_wrap it keeps its width and grows in height. Move keeps the
//    auto-sized dimensions.
//  - Enter (13) on a focused push button presses it. Enter typed into another control of
//    a window that has a default button presses that button instead of reaching the
//    control (unless the control is a multi-line text box); every other key reaches the
//    control's on_key_down.
//  - Setting a text box's text puts the caret at the start with no selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"

namespace jorv::sim {

class SimWindow;
class SimDesktop;

// What every simulated control shares, and the user-action test hooks.
class SimControlBase {
 public:
  SimControlBase(SimWindow& window, const platform::ControlForm& form,
                 platform::WindowHandle handle);
  virtual ~SimControlBase() = default;
  SimControlBase(const SimControlBase&) = delete;
  SimControlBase& operator=(const SimControlBase&) = delete;

  virtual platform::Control& AsControl() = 0;
  const platform::ControlForm& Form() const { return form_; }
  platform::ControlKind Kind() const { return form_.kind; }
  SimWindow& OwnerWindow() const { return window_; }
  platform::WindowHandle ControlHandle() const { return handle_; }
  platform::Rect ControlPlace() const { return place_; }

  // Visible and enabled, through the frames the control sits in.
  bool ShownOnScreen() const;
  bool EnabledThroughFrames() const;
  // A user can reach the control: the window is visible, the control shown and enabled.
  bool Reachable() const;
  bool TakesFocus() const;
  // Place relative to the window's client area, through the frames it sits in.
  platform::Rect ClientPlace() const;
  int Depth() const;  // frames around the control

  // --- user actions ---
  virtual bool Click();
  virtual bool DoubleClick();
  bool MouseDown(int button, int shift, platform::Twips x, platform::Twips y);
  bool MouseMove(int button, int shift, platform::Twips x, platform::Twips y);
  // A key pressed while this control has the focus (the control takes the focus first).
  bool KeyDown(int key_code, int shift);
  // The user moves the focus here (Tab or a click).
  bool Focus();
  // Typing into a text or combo box: replaces the selection, caret after the text.
  virtual bool TypeText(const std::string& text);

  // Delivered whatever the control's state (the shell's tray callback reaches the
  // hidden picture box this way).
  void DeliverMouseMove(int button, int shift, platform::Twips x, platform::Twips y);

 protected:
  // Control members shared by every kind.
  platform::Status FocusFromCode();
  void SetShown(bool visible);
  void SetEnabledState(bool enabled);
  virtual void ApplyMove(platform::Twips left, platform::Twips top, platform::Twips width,
                         platform::Twips height);
  virtual void AfterFontChange() {}
  virtual void AfterCaptionChange() {}
  SimDesktop& Desktop() const;

  SimWindow& window_;
  platform::ControlForm form_;
  platform::WindowHandle handle_;
  platform::Rect place_;
  platform::Font font_;
  bool visible_;
  bool enabled_ = true;
  std::string caption_;
  platform::Colour fore_;
  std::string description_;
};

// The Control members, implemented once for every interface.
template <typename Interface>
class SimControl : public Interface, public SimControlBase {
 public:
  SimControl(SimWindow& window, const platform::ControlForm& form, platform::WindowHandle handle)
      : SimControlBase(window, form, handle) {}

  platform::Control& AsControl() override { return *this; }
  const std::string& Name() const override { return form_.name; }
  platform::WindowHandle Handle() const override { return handle_; }
  platform::Rect Place() const override { return place_; }
  void Move(platform::Twips left, platform::Twips top, platform::Twips width,
            platform::Twips height) override {
    ApplyMove(left, top, width, height);
  }
  platform::Font GetFont() const override { return font_; }
  void SetFontSize(float points) override {
    font_.size = points;
    AfterFontChange();
  }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { SetShown(visible); }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { SetEnabledState(enabled); }
  platform::Status SetFocus() override { return FocusFromCode(); }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    AfterCaptionChange();
  }
  void SetForeColour(platform::Colour colour) override { fore_ = colour; }
  platform::Colour ForeColour() const override { return fore_; }
  std::string Description() const override { return description_; }
  void SetDescription(const std::string& text) override { description_ = text; }
};

class SimPushButton : public SimControl<platform::PushButton> {
 public:
  using SimControl::SimControl;
};

class SimFrame : public SimControl<platform::Frame> {
 public:
  using SimControl::SimControl;
};

class SimPictureBox : public SimControl<platform::PictureBox> {
 public:
  using SimControl::SimControl;
};

class SimLabel : public SimControl<platform::Label> {
 public:
  SimLabel(SimWindow& window, const platform::ControlForm& form, platform::WindowHandle handle);

 protected:
  void ApplyMove(platform::Twips left, platform::Twips top, platform::Twips width,
                 platform::Twips height) override;
  void AfterFontChange() override { FitToCaption(); }
  void AfterCaptionChange() override { FitToCaption(); }

 private:
  void FitToCaption();
};

class SimImageBox : public SimControl<platform::ImageBox> {
 public:
  // The ControlForm's caption names the picture shown at creation.
  SimImageBox(SimWindow& window, const platform::ControlForm& form, platform::WindowHandle handle)
      : SimControl(window, form, handle), picture_(form.caption) {}
  void SetPicture(const std::string& picture_name) override { picture_ = picture_name; }
  std::string Picture() const override { return picture_; }

 private:
  std::string picture_;
};

class SimCheckBox : public SimControl<platform::CheckBox> {
 public:
  using SimControl::SimControl;
  std::int16_t Value() const override { return value_; }
  void SetValue(std::int16_t value) override;
  bool Click() override;

 private:
  std::int16_t value_ = 0;
};

class SimOptionButton : public SimControl<platform::OptionButton> {
 public:
  using SimControl::SimControl;
  bool Selected() const override { return selected_; }
  void SetSelected(bool selected) override;
  bool Click() override;

 private:
  bool selected_ = false;
};

// Text and selection of text boxes and combo boxes. The text is the control's caption.
template <typename Interface>
class SimTextControl : public SimControl<Interface> {
 public:
  using SimControl<Interface>::SimControl;
  std::string Text() const override { return this->caption_; }
  void SetText(const std::string& text) override {
    this->caption_ = text;
    sel_start_ = 0;
    sel_length_ = 0;
  }
  int SelStart() const override { return sel_start_; }
  int SelLength() const override { return sel_length_; }
  void Select(int start, int length) override;
  bool TypeText(const std::string& text) override;

 protected:
  void AfterCaptionChange() override {
    sel_start_ = 0;
    sel_length_ = 0;
  }
  int sel_start_ = 0;
  int sel_length_ = 0;
};

class SimTextBox : public SimTextControl<platform::TextBox> {
 public:
  using SimTextControl::SimTextControl;
};

class SimComboBox : public SimTextControl<platform::ComboBox> {
 public:
  SimComboBox(SimWindow& window, const platform::ControlForm& form, platform::WindowHandle handle);
  int ListCount() const override { return static_cast<int>(list_.size()); }
  std::string ListItem(int index) const override;
  // A negative index appends, as one past the end does.
  void AddItem(const std::string& text, int index) override;
  platform::Status RemoveItem(int index) override;

  // The user picks entry index from the drop-down list.
  bool PickEntry(int index);
  const std::vector<std::string>& List() const { return list_; }

 protected:
  void ApplyMove(platform::Twips left, platform::Twips top, platform::Twips width,
                 platform::Twips height) override;
  void AfterFontChange() override { FitToFont(); }

 private:
  void FitToFont();
  std::vector<std::string> list_;
};

// The simulated control behind an interface reference (throws std::logic_error for a
// control that is not a simulated one).
SimControlBase& AsSim(platform::Control& control);

}  // namespace jorv::sim
