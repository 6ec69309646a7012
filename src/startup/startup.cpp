#include "startup/startup.h"

#include "app/options.h"
#include "app/splash_window.h"
#include "app/steps.h"
#include "palette/palette_window.h"

namespace jorv::startup {

bool Main(Program& program) {
  // Another instance runs: end at once, nothing shown, nothing written.
  if (!program.platform.instance.Acquire()) return false;
  // A browser launched at start-up begins its own start now, while the palette loads.
  if (app::ReadBooleanOption(program.platform.settings, app::kDefaultLaunch).IsOn())
    app::Absorb(program.platform.diagnostics, "Main",
                program.platform.automation.Prepare(
                    app::BrowserClassOf(app::ReadBrowserChoice(program.platform.settings))));
  // The hourglass from here until the palette has loaded.
  program.desktop.SetBusyPointer(true);
  // Written as "ShowSplash", read as "Showsplash": the store ignores letter case.
  program.state.ShowSplash =
      app::ReadBooleanOption(program.platform.settings, app::kShowSplash, "Showsplash");
  // The splash window is visible while the palette loads.
  if (program.state.ShowSplash.IsOn()) {
    program.frmSplash = std::make_unique<app::SplashWindow>(program);
    program.frmSplash->Show();
  }
  // The palette's load does the rest and turns the pointer off at its end.
  program.frmMain = std::make_unique<palette::PaletteWindow>(program);
  program.frmMain->Load();
  // From here the program runs on the palette's events.
  return true;
}

}  // namespace jorv::startup
