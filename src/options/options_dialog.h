// The options dialog frmOptions.
#pragma once

#include "app/program.h"

namespace jorv::options {

class OptionsDialog {
 public:
  explicit OptionsDialog(app::Program& program) : program_(program) {}

 private:
  [[maybe_unused]] app::Program& program_;
};

}  // namespace jorv::options
