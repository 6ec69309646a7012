#include "platform/sim/sim_tray.h"

#include <algorithm>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_window.h"

namespace jorv::sim {

bool SimTray::ShellNotifyIcon(std::uint32_t message, const platform::NotifyIconData& data) {
  TrayCall call{message, data, false};
  auto it = std::find_if(icons_.begin(), icons_.end(), [&](const platform::NotifyIconData& icon) {
    return icon.hWnd == data.hWnd && icon.uID == data.uID;
  });
  const bool valid = !refuse_ && data.cbSize == platform::kNotifyIconDataSize;
  if (valid) {
    if (message == platform::kNimAdd && it == icons_.end()) {
      icons_.push_back(data);
      call.result = true;
    } else if (message == platform::kNimModify && it != icons_.end()) {
      *it = data;
      call.result = true;
    } else if (message == platform::kNimDelete && it != icons_.end()) {
      icons_.erase(it);
      call.result = true;
    }
  }
  calls_.push_back(call);
  return call.result;
}

const platform::NotifyIconData* SimTray::FindIcon(platform::WindowHandle window,
                                                  std::uint32_t id) const {
  for (const auto& icon : icons_)
    if (icon.hWnd == window && icon.uID == id) return &icon;
  return nullptr;
}

std::string SimTray::ShownTip(const platform::NotifyIconData& data) {
  std::string bytes = data.szTip.substr(0, platform::kTipChars);
  return bytes.substr(0, bytes.find('\0'));
}

bool SimTray::Press(std::int32_t message, std::uint32_t id) {
  const platform::NotifyIconData* icon = nullptr;
  for (const auto& candidate : icons_)
    if (id == 0 || candidate.uID == id) {
      icon = &candidate;
      break;
    }
  if (!icon || !(icon->uFlags & platform::kNifMessage) ||
      icon->uCallbackMessage != static_cast<std::uint32_t>(platform::kWmMouseMove))
    return false;
  for (SimWindow* window : desktop_.ProgramWindows()) {
    if (SimControlBase* control = window->ControlByHandle(icon->hWnd)) {
      control->DeliverMouseMove(
          0, 0, static_cast<platform::Twips>(message) * desktop_.TwipsPerPixelX(), 0);
      return true;
    }
  }
  return false;
}

}  // namespace jorv::sim
