// Where the failures the program goes on after are recorded. Many calls may fail
// without the user being told (a browser that has gone, a focus that cannot move, a
// store that refuses a write): the program absorbs them by design, but says so here,
// naming the routine, so that a developer can read why something did not happen. The
// real desktop writes them to stderr with JORV_DEBUG=1; the simulated one keeps them
// for the tests.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace jorv::platform {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void Absorbed(std::string_view where, const Error& error) = 0;
};

}  // namespace jorv::platform
