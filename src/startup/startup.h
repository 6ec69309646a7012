// Program start: one instance per user, the splash window, then the palette.
#pragma once

#include "startup/program.h"

namespace jorv::startup {

// Runs start-up. Returns false when another instance is already running: that one was
// asked to come forward, and here nothing was shown and nothing written. Otherwise the palette is
// loaded and the program runs on window events.
bool Main(Program& program);

}  // namespace jorv::startup
