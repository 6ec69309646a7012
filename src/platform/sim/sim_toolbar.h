// Simulated toolbar: buttons from the window's ToolbarForm, an image list of the window,
// button metrics that follow the images, a customise dialog driven by test hooks, and
// the arrangement kept in the desktop's toolbar store.
//
// Button metrics: SetButtonWidth/SetButtonHeight ask for a size (kept in whole pixels);
// Refresh makes the buttons at least metrics::kToolButtonExtra*Pixels larger than the
// images of the list. ButtonWidth/ButtonHeight report the size the buttons have: the
// asked size until the next Refresh, then the grown one. Setting the toolbar's height
// (SetHeight or Move) keeps at least the button height and the toolbar's edges
// (metrics::kToolbarEdge*Pixels); Refresh grows it likewise.
//
// Customize opens the dialog and returns at once; the hooks CustomizeHide/CustomizeShow
// act as the user in it (each change raises on_change), CloseCustomize closes it.
// SaveToolbar keeps the visibility of each button key under the three strings;
// RestoreToolbar brings it back (fails when nothing was saved there) and raises on_change
// once when that changed which buttons show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/sim/sim_controls.h"
#include "platform/toolbar.h"

namespace jorv::sim {

class SimToolbar;

class SimToolbarButton : public platform::ToolbarButton {
 public:
  SimToolbarButton(SimToolbar& toolbar, const platform::ToolbarButtonForm& form);
  const std::string& Key() const override { return form_.key; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  std::int16_t Value() const override { return value_; }
  void SetValue(std::int16_t value) override { value_ = value; }
  platform::Status SetImage(const std::string& image_key) override;
  std::string Image() const override { return image_; }
  std::string ToolTipText() const override { return tooltip_; }
  void SetToolTipText(const std::string& text) override { tooltip_ = text; }
  std::string Description() const override { return form_.description; }
  bool CheckStyle() const { return form_.check_style; }

 private:
  SimToolbar& toolbar_;
  platform::ToolbarButtonForm form_;
  bool visible_ = true;
  std::int16_t value_ = 0;
  std::string image_;
  std::string tooltip_;
};

class SimToolbar : public SimControl<platform::Toolbar> {
 public:
  // The ToolbarForm may be null: a toolbar with no buttons and no image list.
  SimToolbar(SimWindow& window, const platform::ControlForm& control,
             const platform::ToolbarForm* form, platform::WindowHandle handle);

  int ButtonCount() const override { return static_cast<int>(buttons_.size()); }
  platform::Result<platform::ToolbarButton*> Button(int index) override;
  platform::Status SetImageList(const std::string& image_list) override;
  std::string ImageList() const override { return image_list_; }
  platform::Twips ButtonWidth() const override;
  platform::Twips ButtonHeight() const override;
  void SetButtonWidth(platform::Twips width) override;
  void SetButtonHeight(platform::Twips height) override;
  void SetWidth(platform::Twips width) override;
  void SetHeight(platform::Twips height) override;
  void Refresh() override;
  void Customize() override;
  platform::Status SaveToolbar(const std::string& key1, const std::string& key2,
                               const std::string& key3) override;
  platform::Status RestoreToolbar(const std::string& key1, const std::string& key2,
                                  const std::string& key3) override;

  // --- test hooks ---
  SimToolbarButton* FindButton(const std::string& key);
  // The user clicks a visible button: a check-style button toggles its Value (0/1)
  // first, then on_button_click.
  bool ClickButton(const std::string& key);
  bool ClickButton(int index);
  bool CustomizeOpen() const { return customize_open_; }
  int CustomizeCount() const { return customize_count_; }
  bool CustomizeHide(const std::string& key);
  bool CustomizeShow(const std::string& key);
  void CloseCustomize() { customize_open_ = false; }
  int RefreshCount() const { return refresh_count_; }
  // Pixels of the list's images, or 0 without a list.
  int ImagePixels() const;
  const platform::ImageListForm* CurrentImageList() const;

 protected:
  void ApplyMove(platform::Twips left, platform::Twips top, platform::Twips width,
                 platform::Twips height) override;

 private:
  bool CustomizeSet(const std::string& key, bool visible);
  int ToPixelsX(platform::Twips twips) const;
  int ToPixelsY(platform::Twips twips) const;
  platform::Twips MinimumHeight() const;

  std::vector<std::unique_ptr<SimToolbarButton>> buttons_;
  std::string image_list_;
  int asked_width_px_;
  int asked_height_px_;
  int button_width_px_;
  int button_height_px_;
  bool customize_open_ = false;
  int customize_count_ = 0;
  int refresh_count_ = 0;
};

}  // namespace jorv::sim
