// Small window specs shared by the platform tests.
#pragma once

#include <string>
#include <vector>

#include "platform/form_spec.h"
#include "platform/sim/sim_platform.h"

namespace jorv::sim::testing {

inline platform::ControlSpec Control(std::string name, platform::ControlKind kind,
                                     platform::Rect place) {
  platform::ControlSpec spec;
  spec.name = std::move(name);
  spec.kind = kind;
  spec.place = place;
  return spec;
}

inline platform::WindowSpec Window(std::string name,
                                   platform::WindowKind kind = platform::WindowKind::kFixedDialog,
                                   std::vector<platform::ControlSpec> controls = {}) {
  platform::WindowSpec spec;
  spec.name = std::move(name);
  spec.kind = kind;
  spec.place = {1500, 1500, 3000, 2000};
  spec.controls = std::move(controls);
  return spec;
}

}  // namespace jorv::sim::testing
