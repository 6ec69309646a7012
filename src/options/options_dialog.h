// The options dialog frmOptions: edits the user's options, saves each change at once and
// applies it to the palette or the running browser. Not modal; closed by "&Close", by
// the menu-bar re-application and by the palette's exit.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/option_keys.h"
#include "app/session.h"
#include "help/help_window.h"
#include "options/options_form.h"
#include "platform/window.h"

namespace jorv::options {

// What the options dialog changes outside itself: the palette it was opened from, the
// browser the palette steers and the palette's hover tips. The palette implements it.
class PaletteLink {
 public:
  virtual ~PaletteLink() = default;
  // The menu-bar boxes: the value to the browser (ApplyMenuOn, ApplyMenuFull).
  virtual void ApplyMenuOn(std::int16_t value) = 0;
  virtual void ApplyMenuFull(std::int16_t value) = 0;
  // The full-screen button's caption.
  virtual void SetMaxCaption(const std::string& caption) = 0;
  // The hover tips and the toolbar's tooltip texts on (-1) or off (0); off also destroys
  // the tip window.
  virtual void SetHoverTips(std::int16_t on) = 0;
  // The palette laid out for a button size, and the toolbar's saved arrangement back.
  virtual void SetButtonSize(std::int16_t size) = 0;
  virtual platform::Status RestoreToolbar() = 0;
};

class Options;

// NOLINTBEGIN(readability-identifier-naming)
class OptionsDialog {
 public:
  // Builds the window, hidden, and wires the controls to the handlers.
  OptionsDialog(app::Session& session, Options& owner);
  OptionsDialog(const OptionsDialog&) = delete;
  OptionsDialog& operator=(const OptionsDialog&) = delete;

  // The load step, run once after creation: fills the dialog and shows it.
  void Load();
  // Sets every check box and the button-size group from the state.
  void SetInitCheckBoxes();

  platform::Window& window() { return *window_; }
  // A check box by its name in the form: the box of an option in app::kCheckBoxOptions.
  platform::CheckBox& Box(std::string_view name);
  // The button-size group's option button, index 0..2 for sizes 1..3.
  platform::OptionButton& optButtonSize(int index);

  // Handlers; each does nothing while OptionsReady is off. A check box's handler takes
  // the value the box reports.
  using BoxHandler = void (OptionsDialog::*)(std::int16_t);
  // The handler of the option's check box; nullptr for an option without one.
  static constexpr BoxHandler HandlerOf(app::OptionId id);
  void chkStatusbar_Click(std::int16_t value);
  void chkMenuBar_Click(std::int16_t value);
  void chkMenuFull_Click(std::int16_t value);
  void chkFullScreen_Click(std::int16_t value);
  // Which browser the next launch starts; the one running stays.
  void chkChromium_Click(std::int16_t value);
  void chkToolTips_Click(std::int16_t value);
  void chkShowSplash_Click(std::int16_t value);
  void chkMinBoth_Click(std::int16_t value);
  void chkExitBoth_Click(std::int16_t value);
  void chkLaunch_Click(std::int16_t value);
  void chkUseBarsShown_Click(std::int16_t value);
  void optButtonSize_Click(int index);
  // "&Close" destroys the dialog; "&Help" opens the help window.
  void cmdClose_Click();
  void cndHelp_Click();

 private:
  // Writes the option; a write the store refuses is kept for this run (see options.cpp).
  void Save(app::OptionId option, std::int16_t value);
  void WireHandlers();

  // The controls the dialog's code uses, found once when the window is built: a name the
  // form lacks fails there, not on the path that first uses it. The arrays hold no null.
  struct Controls {
    // In app::kCheckBoxOptions' order.
    std::array<platform::CheckBox*, app::kCheckBoxOptions.size()> boxes;
    std::array<platform::OptionButton*, kButtonSizeCount> optButtonSize;
    platform::PushButton& cmdClose;
    platform::PushButton& cndHelp;
    static Controls Of(platform::Window& window);
  };

  app::Session& session_;
  Options& owner_;
  app::AppState& state_;
  std::unique_ptr<platform::Window> window_;
  Controls controls_;
};

// The options room: the dialog from its opening until it is closed, and the option texts
// that the settings store refused during this run.
class Options {
 public:
  Options(app::Session& session, PaletteLink& palette, help::HelpWindows& help)
      : session_(session), palette_(palette), help_(help) {}
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;

  // cmdSetup and the popup item "Options": opens the dialog, or leaves an open one be.
  void cmdSetup_Click();
  // Destroys the dialog when it exists.
  void CloseOptionsIfOpen();

  PaletteLink& palette() { return palette_; }
  help::HelpWindows& help() { return help_; }

  std::unique_ptr<OptionsDialog> frmOptions;
  // Option texts, by key, that the settings store refused to write during this run. The
  // dialog keeps them so that the run goes on with the user's choices, and writes them
  // again whenever it opens.
  std::map<std::string, std::string> unsaved_options;

 private:
  app::Session& session_;
  PaletteLink& palette_;
  help::HelpWindows& help_;
};

constexpr OptionsDialog::BoxHandler OptionsDialog::HandlerOf(app::OptionId id) {
  switch (id) {
    case app::OptionId::kDefaultLaunch:
      return &OptionsDialog::chkLaunch_Click;
    case app::OptionId::kFullScreenOn:
      return &OptionsDialog::chkFullScreen_Click;
    case app::OptionId::kStatusBarOn:
      return &OptionsDialog::chkStatusbar_Click;
    case app::OptionId::kMenuOn:
      return &OptionsDialog::chkMenuBar_Click;
    case app::OptionId::kToolTips:
      return &OptionsDialog::chkToolTips_Click;
    case app::OptionId::kExitBoth:
      return &OptionsDialog::chkExitBoth_Click;
    case app::OptionId::kMinBoth:
      return &OptionsDialog::chkMinBoth_Click;
    case app::OptionId::kUseBarsShown:
      return &OptionsDialog::chkUseBarsShown_Click;
    case app::OptionId::kMenuFull:
      return &OptionsDialog::chkMenuFull_Click;
    case app::OptionId::kBrowser:
      return &OptionsDialog::chkChromium_Click;
    case app::OptionId::kShowSplash:
      return &OptionsDialog::chkShowSplash_Click;
    case app::OptionId::kButtonSize:  // the option buttons: optButtonSize_Click
    case app::OptionId::kLastX:
    case app::OptionId::kLastY:
    case app::OptionId::kBarsShown:
    case app::OptionId::kChromiumProgram:
    case app::OptionId::kChromiumProfile:
      return nullptr;
  }
  return nullptr;
}

// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::options
