// The hover-tip window frmHelp.
#pragma once

#include "app/program.h"

namespace jorv::tips {

class TipWindow {
 public:
  explicit TipWindow(app::Program& program) : program_(program) {}

 private:
  [[maybe_unused]] app::Program& program_;
};

}  // namespace jorv::tips
