// A toolbar of keyed buttons over an image list, with the customise dialog and its own
// save and restore of the button arrangement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls.h"

namespace jorv::platform {

class ToolbarButton {
 public:
  virtual ~ToolbarButton() = default;
  virtual const std::string& Key() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // 1 pressed, 0 raised.
  virtual std::int16_t Value() const = 0;
  virtual void SetValue(std::int16_t value) = 0;
  // Key of the picture in the toolbar's image list. Fails when the list has no such key
  // or the toolbar has no list.
  virtual Status SetImage(const std::string& image_key) = 0;
  virtual std::string Image() const = 0;
  virtual std::string ToolTipText() const = 0;
  virtual void SetToolTipText(const std::string& text) = 0;
  virtual std::string Description() const = 0;
};

// Width and Height (of Control) are the toolbar's own size; setting them goes through
// Move. The toolbar may keep a size of its own: read them back after setting.
class Toolbar : public Control {
 public:
  virtual int ButtonCount() const = 0;
  // Buttons are numbered from 1. Fails outside 1..ButtonCount().
  virtual Result<ToolbarButton*> Button(int index) = 0;

  // Uses the named image list of the window. Fails when the window has no such list.
  virtual Status SetImageList(const std::string& image_list) = 0;
  virtual std::string ImageList() const = 0;

  // The size asked for every button. The toolbar makes its buttons at least large
  // enough for the images of its list; ButtonWidth and ButtonHeight report the size the
  // buttons really have after Refresh.
  virtual Twips ButtonWidth() const = 0;
  virtual Twips ButtonHeight() const = 0;
  virtual void SetButtonWidth(Twips width) = 0;
  virtual void SetButtonHeight(Twips height) = 0;

  virtual void SetWidth(Twips width) = 0;
  virtual void SetHeight(Twips height) = 0;

  // Repaints; brings the button metrics in line with the images.
  virtual void Refresh() = 0;

  // Opens the customise dialog, where the user hides and shows buttons, and returns at
  // once; the dialog stays until the user closes it. A change made there raises
  // on_change. While it is open, a second call only brings it to the front.
  virtual void Customize() = 0;

  // Keeps the arrangement (which buttons are visible, in which order) under the three
  // strings; RestoreToolbar brings back what was saved under them. Restoring raises
  // on_change once when it changed which buttons show, so that whoever lays the toolbar
  // out does so for the restored buttons as for the user's own change.
  virtual Status SaveToolbar(const std::string& key1, const std::string& key2,
                             const std::string& key3) = 0;
  virtual Status RestoreToolbar(const std::string& key1, const std::string& key2,
                                const std::string& key3) = 0;

  // A button was clicked (left button, released over it).
  std::function<void(ToolbarButton& button)> on_button_click;
  // The user changed the toolbar in its customise dialog, or a restore changed it.
  std::function<void()> on_change;
  // on_mouse_down (of Control) reports presses on the toolbar.
};

}  // namespace jorv::platform
