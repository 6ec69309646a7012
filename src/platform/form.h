// Windows are data: a WindowForm lists a window's settings and its controls with their
// design places, captions and fonts. The platform builds a live Window from it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace jorv::platform {

enum class WindowKind {
  kToolWindow,   // small caption bar, fixed size
  kFixedDialog,  // caption bar, fixed size
  kSizable,      // caption bar, resizable
  kBorderless,   // no caption, no border (splash, tip)
  kFixedSingle,  // fixed single-line border, no caption (about box)
};

enum class ControlKind {
  kPushButton,
  kCheckBox,
  kOptionButton,  // member of a group named by ControlForm::group
  kFrame,         // a captioned group box; other controls may sit in it
  kLabel,
  kTextBox,     // one line unless multiline
  kComboBox,    // edit field with a drop-down list
  kPictureBox,  // plain area; reports mouse moves
  kImage,       // shows a picture, stretched to its size
  kToolbar,     // see ToolbarForm
};

// Controls of these kinds can hold the keyboard focus.
inline bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
    case ControlKind::kTextBox:
    case ControlKind::kComboBox:
      return true;
    default:
      return false;
  }
}

// The user reaches controls of these kinds with Tab; the toolbar's buttons are among
// them, though a click on one leaves the focus where it was.
inline bool ReachedWithTab(ControlKind kind) {
  return TakesFocus(kind) || kind == ControlKind::kToolbar;
}

// Labels and images are drawn by their window and have no window of their own: the
// window under a point on them is their window.
inline bool HasOwnWindow(ControlKind kind) {
  return kind != ControlKind::kLabel && kind != ControlKind::kImage;
}

enum class Align { kLeft, kCenter, kRight };

struct ControlForm {
  std::string name;  // "cmdMin"; for a control array "optButtonSize(1)"
  ControlKind kind = ControlKind::kPushButton;
  Rect place;           // twips, relative to the container's client area
  std::string caption;  // text of buttons, labels, frames; initial text of text boxes
  Font font;
  std::string container;  // name of the frame it sits in; empty for the window itself
  std::string group;      // option buttons: the group they belong to
  bool visible = true;
  bool multiline = false;
  bool read_only = false;
  bool vertical_scroll = false;
  bool auto_size = false;  // a label that sizes itself to its caption
  bool word_wrap = false;  // with auto_size: grow in height, wrap words
  bool transparent = false;
  bool default_button = false;  // Enter presses it
  Align align = Align::kLeft;
  Colour fore = kDefaultColour;
  Colour back = kDefaultColour;
  // What a screen reader says of the control: its name (empty: its caption, which must
  // then be words, not a glyph) and a description read after it (its tip, where it has
  // one).
  std::string accessible_name;
  std::string description;
  // A read-only text box that reports status, exposed as a status bar.
  bool status_line = false;
  // Escape pressed anywhere in the window presses it (a dialog's Close or OK).
  bool cancel_button = false;
};

// A font by name and points.
inline Font Arial(float points, bool bold = false, bool italic = false) {
  return Font{"Arial", points, bold, italic};
}
inline Font SansSerif(float points) {
  return Font{"MS Sans Serif", points, false, false};
}

// A control of the given kind at its design place; every other setting keeps its default.
inline ControlForm MakeControl(std::string name, ControlKind kind, Rect place,
                               std::string caption = {}, Font font = {}) {
  ControlForm control;
  control.name = std::move(name);
  control.kind = kind;
  control.place = place;
  control.caption = std::move(caption);
  control.font = std::move(font);
  return control;
}

struct ToolbarButtonForm {
  std::string key;           // "shrink", "Back", ...
  bool check_style = false;  // check style stays pressed after a click
  std::string image;         // key into the toolbar's image list
  std::string description;   // shown in the customise dialog
  // What a screen reader calls the button, and reads after its name.
  std::string accessible_name;
  std::string accessible_description;
  // The program shows with it whether something is on (pressed while the browser runs):
  // a toggle button to a screen reader, not a command.
  bool toggle = false;
};

struct ImageListForm {
  std::string name;  // "ImageList1(0)"
  int pixels = 16;   // image edge length
  std::vector<std::string> keys;
  Colour mask = 0x00C0C0C0;  // shows through
};

struct ToolbarForm {
  std::string control;  // the toolbar control's name in the window
  std::string image_list;
  std::vector<ToolbarButtonForm> buttons;  // index 1 is buttons[0]
};

struct MenuItemForm {
  std::string name;
  std::string caption;  // "-" is a separator
};

struct MenuForm {
  std::string name;
  std::string caption;
  std::vector<MenuItemForm> items;
};

struct WindowForm {
  std::string name;  // "frmMain"
  WindowKind kind = WindowKind::kFixedDialog;
  std::string caption;
  // The name of the program's window this one belongs to (empty: none). An owned window
  // stays above its owner while both show, whatever brings the owner to the front.
  std::string owner;
  Rect place;  // left and top of the window; width and height of the client area
  Font font;
  bool show_in_taskbar = false;
  bool has_icon = false;  // the program's icon
  Colour back = kDefaultColour;
  // The push button that closing the window through the window manager presses (a close
  // box it draws although the window asks for none, Alt+F4): the window's own way out.
  // Empty: such a close does nothing.
  std::string close_button;
  // What a screen reader calls a window that shows no caption.
  std::string accessible_name;
  std::vector<ControlForm> controls;
  std::vector<ImageListForm> image_lists;
  std::vector<ToolbarForm> toolbars;
  std::vector<MenuForm> menus;
};

}  // namespace jorv::platform
