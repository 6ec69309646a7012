// The running program: the platform it runs on, the shared state, and its windows.
// Each window class is defined by its own subsystem; the operations that cross from one
// window to another are members here, defined in the subsystem that owns the window.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "platform/platform.h"

namespace jorv::palette {
class PaletteWindow;
}
namespace jorv::options {
class OptionsDialog;
}
namespace jorv::tips {
class TipWindow;
}
namespace jorv::help {
class HelpWindow;
class AboutWindow;
}  // namespace jorv::help
namespace jorv::app {
class SplashWindow;
}

namespace jorv::app {

class Program {
 public:
  explicit Program(platform::Platform& platform);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Platform& platform;
  platform::Desktop& desktop;
  AppState state;

  // Windows, named as the program names them. frmMain lives from start-up to exit; the
  // others exist from their first use until they are closed.
  // NOLINTBEGIN(readability-identifier-naming)
  std::unique_ptr<app::SplashWindow> frmSplash;
  std::unique_ptr<palette::PaletteWindow> frmMain;
  std::unique_ptr<options::OptionsDialog> frmOptions;
  std::unique_ptr<tips::TipWindow> frmHelp;
  std::unique_ptr<help::HelpWindow> frmHelpTxt;
  std::unique_ptr<help::AboutWindow> frmAbout;
  // NOLINTEND(readability-identifier-naming)

  // Option texts, by key, that the settings store refused to write during this run. The
  // options dialog keeps them so that the run goes on with the user's choices, and writes
  // them again whenever it opens.
  std::map<std::string, std::string> unsaved_options;

  // Cross-window operations (defined by the subsystem named).
  void CloseOptionsIfOpen();  // options: destroys the dialog when it exists
  void DestroyTipWindow();    // tips: destroys the tip window when it exists

  // Ends the program: leaves the event loop. The windows are destroyed by the owner of
  // the Program after the current handler has returned, never from inside a handler.
  void End();
  // True once End() has run.
  bool Ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace jorv::app
