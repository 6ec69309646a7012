/*
 * Models a toolbar whose button sizes are kept in whole pixels and converted to twips through the
 * desktop's scale. The image list is held by name and looked up in the window on each use. Clicks
 * and the customise hooks change a button's state first and then raise the event, so handlers see
 * the new state. Saved arrangements live in the desktop's store, outside this object, so another
 * toolbar on that desktop can restore them by the same three strings.
 */
#include "platform/sim/sim_toolbar.h"

#include <algorithm>
#include <cmath>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_window.h"

namespace jorv::sim {

using platform::Status;
using platform::Twips;

SimToolbarButton::SimToolbarButton(SimToolbar& toolbar, const platform::ToolbarButtonForm& form)
    : toolbar_(toolbar), form_(form), image_(form.image) {}

Status SimToolbarButton::SetImage(const std::string& image_key) {
  const platform::ImageListForm* list = toolbar_.CurrentImageList();
  if (!list) return platform::Fail("the toolbar has no image list");
  // Only the current list is checked; a later SetImageList leaves image_ as it is.
  if (std::find(list->keys.begin(), list->keys.end(), image_key) == list->keys.end())
    return platform::Fail("image list " + list->name + " has no image \"" + image_key + "\"");
  image_ = image_key;
  return {};
}

SimToolbar::SimToolbar(SimWindow& window, const platform::ControlForm& control,
                       const platform::ToolbarForm* form, platform::WindowHandle handle)
    : SimControl(window, control, handle),
      asked_width_px_(metrics::kDesignToolButtonWidthPixels),
      asked_height_px_(metrics::kDesignToolButtonHeightPixels),
      button_width_px_(metrics::kDesignToolButtonWidthPixels),
      button_height_px_(metrics::kDesignToolButtonHeightPixels) {
  if (form) {
    // buttons_ is filled only here and holds pointers, so the addresses Button hands out stay
    // valid as long as the toolbar.
    for (const auto& button : form->buttons)
      buttons_.push_back(std::make_unique<SimToolbarButton>(*this, button));
    // An unknown name leaves image_list_ empty, which counts as no list, instead of failing
    // construction.
    if (window.FindImageList(form->image_list)) image_list_ = form->image_list;
  }
}

platform::Result<platform::ToolbarButton*> SimToolbar::Button(int index) {
  if (index < 1 || index > ButtonCount())
    return platform::Fail(form_.name + ": no button " + std::to_string(index));
  return static_cast<platform::ToolbarButton*>(buttons_[static_cast<std::size_t>(index - 1)].get());
}

const platform::ImageListForm* SimToolbar::CurrentImageList() const {
  return image_list_.empty() ? nullptr : window_.FindImageList(image_list_);
}

int SimToolbar::ImagePixels() const {
  const platform::ImageListForm* list = CurrentImageList();
  return list ? list->pixels : 0;
}

Status SimToolbar::SetImageList(const std::string& image_list) {
  if (!window_.FindImageList(image_list))
    return platform::Fail(window_.Name() + " has no image list " + image_list);
  image_list_ = image_list;
  return {};
}

int SimToolbar::ToPixelsX(Twips twips) const {
  // Rounds to the nearest pixel, halves to even by default: at 15 twips per pixel, 367.5 twips is
  // 24.5 and gives 24.
  return static_cast<int>(std::nearbyint(twips / Desktop().TwipsPerPixelX()));
}
int SimToolbar::ToPixelsY(Twips twips) const {
  return static_cast<int>(std::nearbyint(twips / Desktop().TwipsPerPixelY()));
}

Twips SimToolbar::ButtonWidth() const {
  return static_cast<Twips>(button_width_px_) * Desktop().TwipsPerPixelX();
}
Twips SimToolbar::ButtonHeight() const {
  return static_cast<Twips>(button_height_px_) * Desktop().TwipsPerPixelY();
}

void SimToolbar::SetButtonWidth(Twips width) {
  asked_width_px_ = std::max(ToPixelsX(width), 0);
  // Takes effect at once, even below the image size; Refresh applies that limit.
  button_width_px_ = asked_width_px_;
}

void SimToolbar::SetButtonHeight(Twips height) {
  asked_height_px_ = std::max(ToPixelsY(height), 0);
  button_height_px_ = asked_height_px_;
}

Twips SimToolbar::MinimumHeight() const {
  return static_cast<Twips>(metrics::kToolbarEdgeTopPixels + button_height_px_ +
                            metrics::kToolbarEdgeBottomPixels) *
         Desktop().TwipsPerPixelY();
}

void SimToolbar::SetWidth(Twips width) {
  place_.width = std::max(width, Twips{0});
}

void SimToolbar::SetHeight(Twips height) {
  // SetButtonHeight leaves place_.height alone; the minimum is applied here and in Refresh.
  place_.height = std::max(height, MinimumHeight());
}

void SimToolbar::ApplyMove(Twips left, Twips top, Twips width, Twips height) {
  place_.left = left;
  place_.top = top;
  SetWidth(width);
  SetHeight(height);
}

void SimToolbar::Refresh() {
  ++refresh_count_;
  const int pixels = ImagePixels();
  // Starts again from the asked size so buttons can shrink: asked 24 x 22 becomes 40 x 38 with 32
  // px images and 24 x 22 again with 16 px ones.
  button_width_px_ = asked_width_px_;
  button_height_px_ = asked_height_px_;
  if (pixels > 0) {
    button_width_px_ = std::max(button_width_px_, pixels + metrics::kToolButtonExtraWidthPixels);
    button_height_px_ = std::max(button_height_px_, pixels + metrics::kToolButtonExtraHeightPixels);
  }
  // Only grows: 38 px buttons need 2 + 38 + 3 = 43 px, 645 twips at 15 per pixel, and smaller
  // images later don't bring that down.
  place_.height = std::max(place_.height, MinimumHeight());
}

void SimToolbar::Customize() {
  customize_open_ = true;
  ++customize_count_;
}

SimToolbarButton* SimToolbar::FindButton(const std::string& key) {
  for (auto& button : buttons_)
    if (button->Key() == key) return button.get();
  return nullptr;
}

bool SimToolbar::ClickButton(int index) {
  if (index < 1 || index > ButtonCount()) return false;
  return ClickButton(buttons_[static_cast<std::size_t>(index - 1)]->Key());
}

bool SimToolbar::ClickButton(const std::string& key) {
  SimToolbarButton* button = FindButton(key);
  if (!button || !button->Visible() || !Reachable()) return false;
  // Any value other than 0 goes to 0, so a click also turns off a button set to -1.
  if (button->CheckStyle())
    button->SetValue(button->Value() == 0 ? std::int16_t{1} : std::int16_t{0});
  Raise(on_button_click, static_cast<platform::ToolbarButton&>(*button));
  return true;
}

bool SimToolbar::CustomizeSet(const std::string& key, bool visible) {
  SimToolbarButton* button = FindButton(key);
  // A change to the state the button already has is refused, so on_change stands for a real
  // change.
  if (!customize_open_ || !button || button->Visible() == visible) return false;
  button->SetVisible(visible);
  Raise(on_change);
  return true;
}

bool SimToolbar::CustomizeHide(const std::string& key) {
  return CustomizeSet(key, false);
}
bool SimToolbar::CustomizeShow(const std::string& key) {
  return CustomizeSet(key, true);
}

Status SimToolbar::SaveToolbar(const std::string& key1, const std::string& key2,
                               const std::string& key3) {
  SimDesktop::Arrangement arrangement;
  for (const auto& button : buttons_)
    arrangement.emplace_back(button->Key(), button->Visible());
  // Saving again under the same strings replaces the earlier arrangement.
  Desktop().ToolbarStore()[{key1, key2, key3}] = std::move(arrangement);
  return {};
}

Status SimToolbar::RestoreToolbar(const std::string& key1, const std::string& key2,
                                  const std::string& key3) {
  auto& store = Desktop().ToolbarStore();
  auto it = store.find({key1, key2, key3});
  if (it == store.end()) return platform::Fail("no toolbar arrangement saved there");
  bool changed = false;
  for (const auto& [key, visible] : it->second) {
    SimToolbarButton* button = FindButton(key);
    // Saved keys without a button are skipped, and buttons missing from the saved arrangement keep
    // their visibility.
    if (!button || button->Visible() == visible) continue;
    button->SetVisible(visible);
    changed = true;
  }
  // Raised after the loop, so the handler sees the full arrangement.
  if (changed) Raise(on_change);
  return {};
}

}  // namespace jorv::sim
