// The running program: the session every room shares and the palette window, which owns
// the program's other windows through the rooms it uses.
#pragma once

#include <memory>

#include "app/session.h"
#include "palette/palette_window.h"

namespace jorv::startup {

class Program : public app::Session {
 public:
  explicit Program(platform::Platform& platform);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The palette window, from start-up to exit.
  std::unique_ptr<palette::PaletteWindow> frmMain;  // NOLINT(readability-identifier-naming)
};

}  // namespace jorv::startup
