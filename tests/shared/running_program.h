// A started program on the simulated desktop, for the tests of the tray, the tips, the
// options dialog and the help windows: options stored first, then start-up as the user
// gets it (palette loaded, shown and, by option, the browser launched).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "palette/palette_window.h"
#include "platform/sim/sim_platform.h"
#include "startup/program.h"
#include "startup/startup.h"

namespace jorv::testing {

using StoredOptions = std::initializer_list<std::pair<const char*, const char*>>;

struct RunningProgram {
  explicit RunningProgram(StoredOptions stored = {}) {
    for (const auto& [key, text] : stored)
      EXPECT_TRUE(sim.settings().Write("JORV", "Options", key, text).ok());
    EXPECT_TRUE(startup::Main(program));
    sim.desktop().ClearBusyLog();
  }

  sim::SimDesktop& desktop() { return sim.desktop(); }
  palette::PaletteWindow& palette() { return *program.frmMain; }
  sim::SimWindow& Sim(platform::Window& window) { return sim::AsSim(window); }
  app::AppState& state() { return program.state; }
  std::map<std::string, std::string> Stored() { return sim.settings().Section("JORV", "Options"); }

  // The screen pixel at the middle of a control.
  platform::Point PointOn(platform::Control& control) {
    sim::SimControlBase& c = sim::AsSim(control);
    const platform::Rect place = c.ClientPlace();
    const float x = c.OwnerWindow().ClientLeft() + place.left + place.width / 2;
    const float y = c.OwnerWindow().ClientTop() + place.top + place.height / 2;
    return {static_cast<std::int32_t>(x / desktop().TwipsPerPixelX()),
            static_cast<std::int32_t>(y / desktop().TwipsPerPixelY())};
  }
  // The screen pixel at the middle of a window.
  platform::Point PointOn(platform::Window& window) {
    const platform::Rect place = window.Place();
    return {static_cast<std::int32_t>((place.left + place.width / 2) / desktop().TwipsPerPixelX()),
            static_cast<std::int32_t>((place.top + place.height / 2) / desktop().TwipsPerPixelY())};
  }

  // Declared first: the desktop outlives the program's windows.
  sim::SimPlatform sim;
  startup::Program program{sim.platform()};
};

}  // namespace jorv::testing
