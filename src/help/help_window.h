// The help window frmHelpTxt.
#pragma once

#include "app/program.h"

namespace jorv::help {

class HelpWindow {};

}  // namespace jorv::help
