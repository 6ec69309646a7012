#include "options/options_dialog.h"

namespace jorv::app {

void Program::CloseOptionsIfOpen() {
  frmOptions.reset();
}

}  // namespace jorv::app
