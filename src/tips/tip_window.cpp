#include "tips/tip_window.h"

namespace jorv::app {

void Program::DestroyTipWindow() {
  frmHelp.reset();
}

}  // namespace jorv::app
