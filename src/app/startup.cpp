#include "app/startup.h"

#include "app/options.h"
#include "app/splash_window.h"
#include "palette/palette_window.h"

namespace jorv::app {

bool Main(Program& program) {
  // 1. Another instance runs: end at once, nothing shown, nothing written.
  if (!program.platform.instance.Acquire()) return false;
  // 2.
  program.desktop.SetBusyPointer(true);
  // 3. Written as "ShowSplash", read as "Showsplash": the store ignores letter case.
  program.state.ShowSplash =
      ReadBooleanOption(program.platform.settings, kShowSplash, "Showsplash");
  // 4. Visible while the palette loads.
  if (program.state.ShowSplash.IsOn()) {
    program.frmSplash = std::make_unique<SplashWindow>(program);
    program.frmSplash->Show();
  }
  // 5. The palette's load does the rest and turns the pointer off at its end.
  program.frmMain = std::make_unique<palette::PaletteWindow>(program);
  program.frmMain->Load();
  // 6.
  return true;
}

}  // namespace jorv::app
