// The simulated browser under test: SimBrowser on a simulated desktop.
#pragma once

#include "browser_harness.h"

namespace jorv::testing {

BrowserEntry SimBrowserEntry();

}  // namespace jorv::testing
