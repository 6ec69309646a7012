// A program on the simulated desktop, started as a user starts it, with the palette's
// simulated controls at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "palette/palette_window.h"
#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_window.h"
#include "startup/program.h"
#include "startup/startup.h"

namespace jorv::palette {

class PaletteTest : public ::testing::Test {
 protected:
  // Stores an option as the options dialog or an earlier exit left it.
  void Store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(sim_.settings().Write("JORV", "Options", key, value).ok());
  }
  std::string Stored(const std::string& key) {
    return sim_.settings().Read("JORV", "Options", key).value_or("<absent>");
  }

  // Starts the program: the palette loads.
  void Start() {
    ASSERT_TRUE(startup::Main(program_));
    ASSERT_NE(program_.frmMain, nullptr);
  }

  PaletteWindow& palette() { return *program_.frmMain; }
  app::AppState& state() { return program_.state; }
  sim::SimWindow& win() { return sim::AsSim(palette().window()); }
  sim::SimToolbar& bar() { return win().SimBar("Toolbar1"); }
  sim::SimMenu& popup() { return win().SimPopup("mnuPOP"); }
  sim::SimComboBox& location() { return win().SimCombo("txtLocation"); }
  sim::SimDesktop& desktop() { return sim_.desktop(); }
  // The browser the program created last, or null.
  sim::SimBrowser* browser() { return sim_.browser(); }

  // The user picks a popup item: the right button opens the popup while the palette is
  // collapsed, so the palette is collapsed first if need be.
  bool Choose(const std::string& item) {
    if (!state().NarrowLayout && !bar().ClickButton("shrink")) return false;
    if (!bar().MouseDown(platform::kRightButton, 0, 30, 30)) return false;
    return popup().Choose(item);
  }

  std::int16_t ButtonValue(int index) { return (*palette().Toolbar1().Button(index))->Value(); }

  sim::SimPlatform sim_;
  startup::Program program_{sim_.platform()};
};

// Twips of whole pixels on the simulated screen.
inline float Px(int pixels) {
  return static_cast<float>(pixels * sim::metrics::kTwipsPerPixel);
}

}  // namespace jorv::palette
