#include "platform/qt/window_manager.h"

namespace jorv::qt {

WindowManager WindowManagerNamed(const std::string& name) {
  if (name.empty()) return WindowManager::kNone;
  if (name == "Openbox") return WindowManager::kOpenbox;
  if (name == "Xfwm4") return WindowManager::kXfwm;
  // "Mutter", or "GNOME Shell" (mutter inside the shell), "Mutter (Muffin)".
  if (name.starts_with("Mutter") || name == "GNOME Shell") return WindowManager::kMutter;
  if (name == "KWin") return WindowManager::kKwin;
  return WindowManager::kOther;
}

const char* FramedWindowType(WindowManager manager) {
  return manager == WindowManager::kOpenbox ? "_NET_WM_WINDOW_TYPE_TOOLBAR" : nullptr;
}

bool FrameRequestAnswered(WindowManager manager, bool frameless) {
  if (manager == WindowManager::kOpenbox) return false;
  return !(frameless && manager == WindowManager::kXfwm);
}

}  // namespace jorv::qt
