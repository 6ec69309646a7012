#include "startup/startup.h"

#include "app/options.h"
#include "app/splash_window.h"
#include "app/steps.h"
#include "palette/palette_window.h"

namespace jorv::startup {

bool Main(Program& program) {
  // Another instance runs: it comes forward (out of the tray, with the keyboard), and
  // this one ends at once, nothing shown, nothing written.
  if (!program.platform.instance.Acquire()) {
    static_cast<void>(program.platform.instance.AskRunningToShow());
    return false;
  }
  // A browser launched at start-up begins its own start now, while the palette loads.
  const platform::SettingsStore& settings = program.platform.settings;
  if (app::ReadBooleanOption(settings, app::Option(app::OptionId::kDefaultLaunch)).IsOn())
    app::Absorb(program.platform.diagnostics, "Main",
                program.platform.automation.Prepare(app::BrowserClassOf(
                    app::ReadChoice(settings, app::Option(app::OptionId::kBrowser)))));
  // The hourglass from here until the palette has loaded.
  program.desktop.SetBusyPointer(true);
  // Whether to show the splash.
  app::LoadStartupOptions(program.state, settings);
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
