/*
 * Gives the simulated controls their behaviour towards two callers: program code using the
 * interface setters, and tests acting as a user through calls such as Click, KeyDown and TypeText.
 * Click, Focus and PickEntry first ask Reachable, then activate the window and move the focus
 * through the desktop, and the clicks raise their handlers last. Frames are looked up by name in
 * the window each time, so a frame's state counts at once for what sits in it. Labels and combo
 * boxes work out their own size again after construction, a move or a font change.
 */
#include "platform/sim/sim_controls.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_window.h"

namespace jorv::sim {

using platform::ControlKind;
using platform::Twips;

namespace {
using platform::kEnterKey;
using platform::kEscapeKey;

Twips NonNegative(Twips value) {
  return value < 0 ? 0 : value;
}

// Returns at least one line, so an empty caption still measures one line high. Carriage returns
// are dropped, and a trailing line feed adds an empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}
}  // namespace

SimControlBase::SimControlBase(SimWindow& window, const platform::ControlForm& form,
                               platform::WindowHandle handle)
    : window_(window),
      form_(form),
      handle_(handle),
      place_(form.place),
      font_(form.font),
      visible_(form.visible),
      caption_(form.caption),
      fore_(form.fore),
      description_(form.description) {
  // Sizes are clamped here as in ApplyMove, so place_ never starts with a negative width or
  // height.
  place_.width = NonNegative(place_.width);
  place_.height = NonNegative(place_.height);
}

SimDesktop& SimControlBase::Desktop() const {
  return window_.Desktop();
}

// Walks outwards frame by frame. An unknown container name, or a control naming itself, counts as
// no frame; frames must not contain each other in a longer circle, or the walk would not end.
bool SimControlBase::ShownOnScreen() const {
  if (!visible_) return false;
  if (form_.container.empty()) return true;
  const SimControlBase* frame = window_.FindControl(form_.container);
  return !frame || frame == this || frame->ShownOnScreen();
}

bool SimControlBase::EnabledThroughFrames() const {
  if (!enabled_) return false;
  if (form_.container.empty()) return true;
  const SimControlBase* frame = window_.FindControl(form_.container);
  return !frame || frame == this || frame->EnabledThroughFrames();
}

bool SimControlBase::Reachable() const {
  return window_.Visible() && ShownOnScreen() && EnabledThroughFrames();
}

bool SimControlBase::TakesFocus() const {
  return platform::TakesFocus(form_.kind);
}

// Each frame adds its own offset: a control at 100, 50 in a frame at 200, 300 gives 300, 350.
// Width and height stay the control's own.
platform::Rect SimControlBase::ClientPlace() const {
  platform::Rect r = place_;
  if (!form_.container.empty()) {
    const SimControlBase* frame = window_.FindControl(form_.container);
    if (frame && frame != this) {
      const platform::Rect outer = frame->ClientPlace();
      r.left += outer.left;
      r.top += outer.top;
    }
  }
  return r;
}

int SimControlBase::Depth() const {
  if (form_.container.empty()) return 0;
  const SimControlBase* frame = window_.FindControl(form_.container);
  return frame && frame != this ? frame->Depth() + 1 : 0;
}

platform::Status SimControlBase::FocusFromCode() {
  // The first test that fails decides the message, so a hidden window is reported before anything
  // about the control.
  if (!window_.Visible()) return platform::Fail(form_.name + ": its window is hidden");
  if (!ShownOnScreen()) return platform::Fail(form_.name + ": not visible");
  if (!EnabledThroughFrames()) return platform::Fail(form_.name + ": disabled");
  if (!TakesFocus()) return platform::Fail(form_.name + ": takes no focus");
  SimDesktop& desktop = Desktop();
  // A background program cannot take the foreground from another program's window.
  const platform::WindowHandle active = desktop.ActiveWindow();
  const TopLevel* active_record = desktop.Find(active);
  if (!active_record || active_record->program_window) desktop.Activate(window_.Handle());
  // Reached whether or not the window was activated, so the focus moves even while another program
  // keeps the foreground.
  desktop.MoveFocus(this);
  return {};
}

void SimControlBase::SetShown(bool visible) {
  // Changed before the focus moves away, so a lost-focus handler already sees the control as
  // hidden.
  visible_ = visible;
  if (!visible && Desktop().FocusedSimControl() == this) Desktop().MoveFocus(nullptr);
}

void SimControlBase::SetEnabledState(bool enabled) {
  enabled_ = enabled;
  if (!enabled && Desktop().FocusedSimControl() == this) Desktop().MoveFocus(nullptr);
}

void SimControlBase::ApplyMove(Twips left, Twips top, Twips width, Twips height) {
  place_ = platform::Rect{left, top, NonNegative(width), NonNegative(height)};
}

bool SimControlBase::Focus() {
  // The kind is judged by ReachedWithTab here but by TakesFocus in Click and FocusFromCode; they
  // are separate rules.
  if (!Reachable() || !platform::ReachedWithTab(form_.kind)) return false;
  Desktop().ActivateWindow(window_.Handle());
  Desktop().MoveFocus(this);
  return true;
}

bool SimControlBase::Click() {
  if (!Reachable()) return false;
  Desktop().ActivateWindow(window_.Handle());
  if (TakesFocus()) Desktop().MoveFocus(this);
  // Raised last, so the handler finds the window activated and the focus already moved. A kind
  // that takes no focus is still clicked, and the focus stays where it was.
  Raise(AsControl().on_click);
  return true;
}

bool SimControlBase::DoubleClick() {
  if (!Reachable()) return false;
  Desktop().ActivateWindow(window_.Handle());
  if (TakesFocus()) Desktop().MoveFocus(this);
  Raise(AsControl().on_double_click);
  return true;
}

// Unlike Click, this neither activates the window nor moves the focus.
bool SimControlBase::MouseDown(int button, int shift, Twips x, Twips y) {
  if (!Reachable()) return false;
  Raise(AsControl().on_mouse_down, button, shift, x, y);
  return true;
}

bool SimControlBase::MouseMove(int button, int shift, Twips x, Twips y) {
  if (!Reachable()) return false;
  Raise(AsControl().on_mouse_move, button, shift, x, y);
  return true;
}

void SimControlBase::DeliverMouseMove(int button, int shift, Twips x, Twips y) {
  Raise(AsControl().on_mouse_move, button, shift, x, y);
}

bool SimControlBase::KeyDown(int key_code, int shift) {
  // A control that already has the focus is not asked again whether it is reachable.
  if (Desktop().FocusedSimControl() != this && !Focus()) return false;
  if (key_code == kEnterKey && form_.kind == ControlKind::kPushButton) {
    Raise(AsControl().on_click);  // Enter presses the focused button
    return true;
  }
  if (key_code == kEnterKey && !(form_.kind == ControlKind::kTextBox && form_.multiline)) {
    // The button's handler is raised directly instead of through Click, so the focus stays on this
    // control. An unreachable default button lets Enter go on to on_key_down.
    if (SimControlBase* button = window_.DefaultButton(); button && button->Reachable()) {
      Raise(button->AsControl().on_click);
      return true;
    }
  }
  // No exception for multi-line text boxes here: Escape goes to a reachable cancel button from any
  // control.
  if (key_code == kEscapeKey) {
    if (SimControlBase* button = window_.CancelButton(); button && button->Reachable()) {
      Raise(button->AsControl().on_click);
      return true;
    }
  }
  Raise(AsControl().on_key_down, key_code, shift);
  return true;
}

bool SimControlBase::TypeText(const std::string&) {
  return false;
}

SimControlBase& AsSim(platform::Control& control) {
  // Control and SimControlBase are unrelated bases of SimControl, so only a dynamic_cast can cross
  // from one to the other.
  auto* sim = dynamic_cast<SimControlBase*>(&control);
  if (!sim) throw std::logic_error("not a simulated control: " + control.Name());
  return *sim;
}

// --- labels -----------------------------------------------------------------------

SimLabel::SimLabel(SimWindow& window, const platform::ControlForm& form,
                   platform::WindowHandle handle)
    : SimControl(window, form, handle) {
  // The base constructor cannot reach this class's overrides, so the first fit is made here.
  FitToCaption();
}

void SimLabel::ApplyMove(Twips left, Twips top, Twips width, Twips height) {
  SimControlBase::ApplyMove(left, top, width, height);
  // Fitting must follow the move, because word wrap takes the new width as its limit.
  FitToCaption();
}

void SimLabel::FitToCaption() {
  if (!form_.auto_size) return;
  const SimDesktop& desktop = Desktop();
  const float tppx = desktop.TwipsPerPixelX();
  const float tppy = desktop.TwipsPerPixelY();
  const int line_px = metrics::LineHeightPixels(font_, tppy);
  const auto lines = SplitLines(caption_);
  if (!form_.word_wrap) {
    int widest = 0;
    for (const auto& line : lines)
      widest = std::max(widest, metrics::TextWidthPixels(line, font_, tppx));
    // Measured in whole pixels and turned back into twips: at 15 twips per pixel, two lines of 13
    // pixels with the widest at 40 give 600 by 390.
    place_.width = static_cast<Twips>(widest) * tppx;
    place_.height = static_cast<Twips>(line_px * static_cast<int>(lines.size())) * tppy;
    return;
  }
  // Word wrap: keep the width, break between words, grow in height.
  const auto width_px = static_cast<int>(place_.width / tppx);
  const auto fits = [&](const std::string& text) {
    return metrics::TextWidthPixels(text, font_, tppx) <= width_px;
  };
  int line_count = 0;
  for (const auto& paragraph : lines) {
    std::string current;
    std::size_t pos = 0;
    // Starts at one, so an empty paragraph still takes a line.
    int count = 1;
    // The equal case lets an empty paragraph through once. For "aa bb", pos goes 0, 3, 6 and stops
    // past the length of 5.
    while (pos <= paragraph.size()) {
      std::size_t next = paragraph.find(' ', pos);
      if (next == std::string::npos) next = paragraph.size();
      const std::string word = paragraph.substr(pos, next - pos);
      std::string candidate = current;
      if (!candidate.empty()) candidate += ' ';
      candidate += word;
      // A word that is too wide on its own stays on its line, because an empty line never breaks.
      // If five equal characters fit, "one two six" breaks twice and counts three lines.
      if (!current.empty() && !fits(candidate)) {
        ++count;
        current = word;
      } else {
        current = candidate;
      }
      pos = next + 1;
    }
    line_count += count;
  }
  place_.height = static_cast<Twips>(line_px * line_count) * tppy;
}

// --- check boxes and option buttons -----------------------------------------------

void SimCheckBox::SetValue(std::int16_t value) {
  const std::int16_t normal = value != 0 ? std::int16_t{-1} : std::int16_t{0};
  // Compares the normalised values, so setting 1 and then 5 raises on_change only once.
  if (normal == value_) return;
  value_ = normal;
  Raise(on_change, value_);
}

bool SimCheckBox::Click() {
  if (!Reachable()) return false;
  Desktop().ActivateWindow(window_.Handle());
  Desktop().MoveFocus(this);
  SetValue(value_ == 0 ? std::int16_t{-1} : std::int16_t{0});
  Raise(on_click);
  return true;
}

void SimOptionButton::SetSelected(bool selected) {
  // Clearing raises no event and may leave the group with nothing selected.
  if (!selected) {
    selected_ = false;
    return;
  }
  if (selected_) return;
  // The others are cleared silently and before on_select is raised, so its handler finds this
  // button as the only one selected in the group.
  for (SimOptionButton* other : window_.OptionGroup(form_.group))
    if (other != this) other->selected_ = false;
  selected_ = true;
  Raise(on_select);
}

bool SimOptionButton::Click() {
  if (!Reachable()) return false;
  Desktop().ActivateWindow(window_.Handle());
  Desktop().MoveFocus(this);
  SetSelected(true);
  Raise(on_click);
  return true;
}

// --- text and combo boxes ---------------------------------------------------------

template <typename Interface>
void SimTextControl<Interface>::Select(int start, int length) {
  const int size = static_cast<int>(this->caption_.size());
  // The start is clamped first because the room for the length depends on it: in a text of 5,
  // start 3 and length 10 become 3 and 2.
  sel_start_ = std::clamp(start, 0, size);
  sel_length_ = std::clamp(length, 0, size - sel_start_);
}

template <typename Interface>
bool SimTextControl<Interface>::TypeText(const std::string& text) {
  if (this->Desktop().FocusedSimControl() != this && !this->Focus()) return false;
  // Tested after the focus has moved, so a read-only box still takes the focus before refusing the
  // text.
  if (this->form_.read_only) return false;
  auto start = static_cast<std::size_t>(sel_start_);
  // Writes caption_ directly, since SetText would put the caret back at the start. With "hello",
  // start 1 and length 3, typing "ipp" gives "hippo" and the caret at 4.
  this->caption_.replace(start, static_cast<std::size_t>(sel_length_), text);
  sel_start_ += static_cast<int>(text.size());
  sel_length_ = 0;
  return true;
}

// The template's members are defined in this source file, so each interface that uses them needs
// an instantiation here to link elsewhere.
template class SimTextControl<platform::TextBox>;
template class SimTextControl<platform::ComboBox>;

SimComboBox::SimComboBox(SimWindow& window, const platform::ControlForm& form,
                         platform::WindowHandle handle)
    : SimTextControl(window, form, handle) {
  FitToFont();
}

std::string SimComboBox::ListItem(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return list_[static_cast<std::size_t>(index)];
}

void SimComboBox::AddItem(const std::string& text, int index) {
  // Any index outside the list appends, which leaves only valid positions for the insert below.
  if (index < 0 || index >= ListCount()) {
    list_.push_back(text);
    return;
  }
  list_.insert(list_.begin() + index, text);
}

platform::Status SimComboBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount())
    return platform::Fail(form_.name + ": no list entry " + std::to_string(index));
  list_.erase(list_.begin() + index);
  return {};
}

bool SimComboBox::PickEntry(int index) {
  if (!Reachable() || index < 0 || index >= ListCount()) return false;
  Desktop().ActivateWindow(window_.Handle());
  Desktop().MoveFocus(this);
  // The text changes before on_click is raised, so the handler reads the picked entry.
  SetText(list_[static_cast<std::size_t>(index)]);
  Raise(on_click);
  return true;
}

void SimComboBox::ApplyMove(Twips left, Twips top, Twips width, Twips) {
  SimControlBase::ApplyMove(left, top, width, place_.height);
  FitToFont();
}

void SimComboBox::FitToFont() {
  const float tppy = Desktop().TwipsPerPixelY();
  // The height in whole pixels is converted back to twips, replacing whatever height was there
  // before.
  place_.height = static_cast<Twips>(metrics::ComboHeightPixels(font_, tppy)) * tppy;
}

}  // namespace jorv::sim
