// The options dialog frmOptions: edits the user's options, saves each change at once and
// applies it to the palette or the running browser. Not modal; closed by "&Close", by
// the menu-bar re-application and by the palette's exit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/option_keys.h"
#include "app/program.h"
#include "options/options_form.h"
#include "platform/window.h"

namespace jorv::options {

// NOLINTBEGIN(readability-identifier-naming)
class OptionsDialog {
 public:
  // Builds the window, hidden, and wires the controls to the handlers.
  explicit OptionsDialog(app::Program& program);
  OptionsDialog(const OptionsDialog&) = delete;
  OptionsDialog& operator=(const OptionsDialog&) = delete;

  // The load step, run once after creation: fills the dialog and shows it.
  void Load();
  // Sets every check box and the button-size group from the state.
  void SetInitCheckBoxes();

  platform::Window& window() { return *window_; }
  // A check box by its name in the form, one of kCheckBoxes.
  platform::CheckBox& Box(std::string_view name);
  // The button-size group's option button, index 0..2 for sizes 1..3.
  platform::OptionButton& optButtonSize(int index);

  // Handlers; each does nothing while OptionsReady is off.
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
  void Save(const app::OptionKey& option, std::int16_t value);
  void WireHandlers();

  // The controls the dialog's code uses, found once when the window is built: a name the
  // form lacks fails there, not on the path that first uses it. The arrays hold no null.
  struct Controls {
    std::array<platform::CheckBox*, kCheckBoxes.size()> boxes;  // in kCheckBoxes' order
    std::array<platform::OptionButton*, kButtonSizeOptions.size()> optButtonSize;
    platform::PushButton& cmdClose;
    platform::PushButton& cndHelp;
    static Controls Of(platform::Window& window);
  };

  app::Program& program_;
  app::AppState& state_;
  std::unique_ptr<platform::Window> window_;
  Controls controls_;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::options
