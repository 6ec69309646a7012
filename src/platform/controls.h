// Live controls of a window built from a WindowForm. All geometry in twips. A control
// belongs to its window and lives as long as the window does; handlers are plain
// callbacks run on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/geometry.h"
#include "platform/result.h"

namespace jorv::platform {

// Shift state bits of key and mouse events.
enum ShiftMask : int { kShift = 1, kCtrl = 2, kAlt = 4 };

// Key codes of key events that have no character of their own.
enum KeyCode : int { kEnterKey = 13, kEscapeKey = 27, kF10Key = 121, kMenuKey = 93 };

// Mouse button codes of mouse events.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

class Control {
 public:
  virtual ~Control() = default;
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual const std::string& Name() const = 0;
  virtual WindowHandle Handle() const = 0;

  virtual Rect Place() const = 0;
  // Moves and sizes the control. Negative sizes are taken as 0.
  virtual void Move(Twips left, Twips top, Twips width, Twips height) = 0;
  Twips Left() const { return Place().left; }
  Twips Top() const { return Place().top; }
  Twips Width() const { return Place().width; }
  Twips Height() const { return Place().height; }

  virtual Font GetFont() const = 0;
  // Font sizes below 1 point are shown at 1 point; the control reports the size it was
  // given.
  virtual void SetFontSize(float points) = 0;

  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;

  // Fails when the control cannot take the focus: its window is hidden, or it is
  // disabled or invisible.
  virtual Status SetFocus() = 0;

  // Caption of buttons, check boxes, frames and labels.
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;

  virtual void SetForeColour(Colour colour) = 0;
  virtual Colour ForeColour() const = 0;

  // What a screen reader reads after the control's name; starts as the form's
  // description. Changes with what the control does now (a button whose glyph changes).
  virtual std::string Description() const = 0;
  virtual void SetDescription(const std::string& text) = 0;

  // Events every control can raise. Setting a handler replaces the previous one.
  std::function<void()> on_click;
  std::function<void()> on_double_click;
  std::function<void()> on_got_focus;
  std::function<void()> on_lost_focus;
  // Key code (Windows virtual-key numbering: 13 Enter, 27 Esc) and shift state.
  std::function<void(int key_code, int shift)> on_key_down;
  // Mouse button code, shift state, x and y in twips relative to the control.
  std::function<void(int button, int shift, Twips x, Twips y)> on_mouse_down;
  std::function<void(int button, int shift, Twips x, Twips y)> on_mouse_move;
};

// A check box's value is -1 (ticked) or 0 (clear). Setting it from code raises
// on_change only when the value changes.
class CheckBox : public Control {
 public:
  virtual std::int16_t Value() const = 0;
  virtual void SetValue(std::int16_t value) = 0;
  std::function<void(std::int16_t value)> on_change;
};

// One button of an option group. Selecting it clears the others of its group; a
// selection by the user or from code raises on_select of the button selected.
class OptionButton : public Control {
 public:
  virtual bool Selected() const = 0;
  virtual void SetSelected(bool selected) = 0;
  std::function<void()> on_select;
};

// One-line or multi-line text box.
class TextBox : public Control {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  virtual void Select(int start, int length) = 0;
};

// Combo box with an edit field and a drop-down list. Its height follows its font.
// on_click is raised when the user picks an entry from the list (after the text has
// become the entry's).
class ComboBox : public TextBox {
 public:
  virtual int ListCount() const = 0;
  virtual std::string ListItem(int index) const = 0;
  // Inserts at index (0 is the top); an index past the end appends.
  virtual void AddItem(const std::string& text, int index) = 0;
  // Fails for an index outside the list.
  virtual Status RemoveItem(int index) = 0;
};

// A label that may size itself to its caption.
class Label : public Control {};

class PushButton : public Control {};
class Frame : public Control {};
class PictureBox : public Control {};

// Shows a named picture of the program's, stretched to the control's size.
class ImageBox : public Control {
 public:
  virtual void SetPicture(const std::string& picture_name) = 0;
  virtual std::string Picture() const = 0;
};

}  // namespace jorv::platform
