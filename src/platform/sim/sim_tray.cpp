#include "platform/sim/sim_tray.h"

#include <algorithm>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window.h"

namespace jorv::sim {

namespace {
auto Named(platform::WindowHandle owner, std::uint32_t id) {
  return [owner, id](const platform::TrayIconForm& icon) {
    return icon.owner == owner && icon.id == id;
  };
}
}  // namespace

bool SimTray::AddIcon(const platform::TrayIconForm& icon) {
  TrayCall call{"AddIcon", icon, false};
  // An owner and id pair stays unique, so Named matches at most one icon; the same id under two
  // owners makes two icons.
  if (!refuse_ && std::none_of(icons_.begin(), icons_.end(), Named(icon.owner, icon.id))) {
    icons_.push_back(icon);
    call.result = true;
  }
  calls_.push_back(call);
  return call.result;
}

bool SimTray::RemoveIcon(platform::WindowHandle owner, std::uint32_t id) {
  TrayCall call{"RemoveIcon", {}, false};
  call.icon.owner = owner;
  call.icon.id = id;
  auto it = std::find_if(icons_.begin(), icons_.end(), Named(owner, id));
  if (it != icons_.end()) {
    icons_.erase(it);
    call.result = true;
  }
  calls_.push_back(call);
  return call.result;
}

const platform::TrayIconForm* SimTray::FindIcon(platform::WindowHandle owner,
                                                std::uint32_t id) const {
  auto it = std::find_if(icons_.begin(), icons_.end(), Named(owner, id));
  return it == icons_.end() ? nullptr : &*it;
}

void SimTray::EndTray() {
  refuse_ = true;
  if (!icons_.empty()) Raise(on_gone);
}

std::string SimTray::ShownTip(const platform::TrayIconForm& icon) {
  return icon.tip.substr(0, platform::kTrayTipChars);
}

bool SimTray::Press(platform::TrayClick click, std::uint32_t id) {
  // The owner is not compared: when two owners use id 5, the icon added first is clicked.
  auto it = std::find_if(icons_.begin(), icons_.end(), [id](const platform::TrayIconForm& icon) {
    return id == 0 || icon.id == id;
  });
  if (it == icons_.end()) return false;
  for (SimWindow* window : desktop_.ProgramWindows()) {
    if (window->ControlByHandle(it->owner)) {
      // A copy: the handler may remove the icon.
      Raise(it->on_click, click);
      return true;
    }
  }
  return false;
}

}  // namespace jorv::sim
