// Control of the one browser instance the program starts: the launch, the 200 ms poll
// that mirrors its address and status into the palette and notices when it has gone,
// the menu-bar re-application, and the full-screen toggle.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/session.h"
#include "platform/controls.h"
#include "platform/toolbar.h"
#include "platform/window.h"

namespace jorv::browser {

// What browser control needs of the palette window.
// NOLINTBEGIN(readability-identifier-naming): named as the palette's controls.
struct PaletteSurface {
  platform::ComboBox* txtLocation = nullptr;
  platform::TextBox* lblStatus = nullptr;
  platform::Toolbar* Toolbar1 = nullptr;
  platform::ToolbarButton* msie = nullptr;  // the toolbar's launch button
  platform::MenuItem* mnuMSIE = nullptr;
  platform::Control* cmdMax = nullptr;
  platform::Control* cmdHelp = nullptr;
  // Closes the options dialog when it is open (the menu-bar re-application ends with it).
  std::function<void()> CloseOptionsIfOpen;
};
// NOLINTEND(readability-identifier-naming)

class BrowserControl {
 public:
  BrowserControl(app::Session& session, PaletteSurface surface);

  // Creates the browser, configures it while hidden and shows it maximised.
  void LaunchMSIE();
  // One tick of the 200 ms poll (Timer3).
  void PollTick();
  void RefreshLocationBar();
  void RefreshStatusBar();

  void ApplyMenuFull(std::int16_t value);
  void ApplyMenuOn(std::int16_t value);
  enum class Apply { kMenuFull, kMenuOn };
  void ReapplyMenuBar(Apply apply, std::initializer_list<std::int16_t> values);

  // The full-screen toggle (cmdMax and the popup item "Max / Restore").
  void cmdMax_Click();  // NOLINT(readability-identifier-naming)

  // The last address and status text the browser reported, shown or not.
  std::string LastURL;     // NOLINT(readability-identifier-naming)
  std::string LastStatus;  // NOLINT(readability-identifier-naming)

 private:
  platform::Status LaunchSteps();
  platform::Status PollChecks();
  platform::Status LocationSteps();
  platform::Status StatusSteps();
  platform::Status MenuFullSteps(std::int16_t value);
  void Recover();
  platform::Status ToggleSteps();
  platform::Status GivePageTheKeyboard();
  platform::Status ShowBrowserMaximized();

  app::Session& session_;
  app::AppState& state_;
  PaletteSurface ui_;
  bool launching_ = false;  // LaunchMSIE is running (events may run inside it)
  bool toggling_ = false;   // cmdMax_Click is running (events may run inside it)
};

}  // namespace jorv::browser
