// The about window frmAbout.
#pragma once

#include "app/program.h"

namespace jorv::help {

class AboutWindow {};

}  // namespace jorv::help
