#include "startup/program.h"

namespace jorv::startup {

Program::Program(platform::Platform& p) : Session(p) {}

// The palette goes first, and with it the windows of its rooms; the splash window, when
// start-up left one, goes with the session.
Program::~Program() {
  frmMain.reset();
}

}  // namespace jorv::startup
