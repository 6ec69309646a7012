#include "app/program.h"

#include "app/splash_window.h"
#include "help/about_window.h"
#include "help/help_window.h"
#include "options/options_dialog.h"
#include "palette/palette_window.h"
#include "tips/tip_window.h"

namespace jorv::app {

Program::Program(platform::Platform& p) : platform(p), desktop(p.desktop) {}

// Windows go in the reverse order of their dependence: the dialogs first, the palette
// last.
Program::~Program() {
  frmAbout.reset();
  frmHelpTxt.reset();
  frmHelp.reset();
  frmOptions.reset();
  frmMain.reset();
  frmSplash.reset();
}

void Program::End() {
  ended_ = true;
  desktop.Quit();
}

}  // namespace jorv::app
