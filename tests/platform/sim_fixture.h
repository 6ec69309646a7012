// Small window forms shared by the platform tests.
#pragma once

#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/sim/sim_platform.h"

namespace jorv::sim::testing {

// Everything beyond these three fields keeps its default; a test sets container, caption or
// visibility on the result.
inline platform::ControlForm Control(std::string name, platform::ControlKind kind,
                                     platform::Rect place) {
  platform::ControlForm form;
  form.name = std::move(name);
  form.kind = kind;
  form.place = place;
  return form;
}

// The 3000 by 2000 twips are the client area. The frame of the window's kind comes on top, so
// Width and Height can be larger.
inline platform::WindowForm Window(std::string name,
                                   platform::WindowKind kind = platform::WindowKind::kFixedDialog,
                                   std::vector<platform::ControlForm> controls = {}) {
  platform::WindowForm form;
  form.name = std::move(name);
  form.kind = kind;
  form.place = {1500, 1500, 3000, 2000};
  form.controls = std::move(controls);
  return form;
}

}  // namespace jorv::sim::testing
