// The palette window frmMain.
#pragma once

#include "app/program.h"

namespace jorv::palette {

class PaletteWindow {
 public:
  explicit PaletteWindow(app::Program& program) : program_(program) {}
  // Runs the palette load.
  void Load() {}

 private:
  [[maybe_unused]] app::Program& program_;
};

}  // namespace jorv::palette
