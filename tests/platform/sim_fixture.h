// Small window specs shared by the platform tests.
#pragma once

#include <string>
#include <vector>

#include "platform/form_spec.h"
#include "platform/sim/sim_platform.h"

namespace jorv::sim::testing {

inline platform::ControlSpec Control(std::string name, platform::ControlKind kind,
                                     platform::Rect place) {
  platform::ControlSpec form;
  form.name = std::move(name);
  form.kind = kind;
  form.place = place;
  return form;
}

inline platform::WindowSpec Window(std::string name,
                                   platform::WindowKind kind = platform::WindowKind::kFixedDialog,
                                   std::vector<platform::ControlSpec> controls = {}) {
  platform::WindowSpec form;
  form.name = std::move(name);
  form.kind = kind;
  form.place = {1500, 1500, 3000, 2000};
  form.controls = std::move(controls);
  return form;
}

}  // namespace jorv::sim::testing
