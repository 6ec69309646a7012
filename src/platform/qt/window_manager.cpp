#include "platform/qt/window_manager.h"

namespace jorv::qt {

WindowManager WindowManagerNamed(const std::string& name) {
  if (name.empty()) return WindowManager::kNone;
  if (name == "Openbox") return WindowManager::kOpenbox;
  if (name == "Xfwm4") return WindowManager::kXfwm;
  // "Mutter", or "GNOME Shell" (mutter inside the shell), "Mutter (Muffin)".
  if (name.starts_with("Mutter") || name == "GNOME Shell") return WindowManager::kMutter;
  if (name == "KWin") return WindowManager::kKwin;
  if (name == "i3") return WindowManager::kI3;
  return WindowManager::kOther;
}

const char* FramedWindowType(WindowManager manager) {
  switch (manager) {
    case WindowManager::kOpenbox:
      return "_NET_WM_WINDOW_TYPE_TOOLBAR";
    case WindowManager::kKwin:
      return "_NET_WM_WINDOW_TYPE_UTILITY";
    case WindowManager::kI3:
      return "_NET_WM_WINDOW_TYPE_DIALOG";
    default:
      return nullptr;
  }
}

bool RewritesTransientForAfterMap(WindowManager manager) {
  return manager == WindowManager::kKwin;
}

bool RaiseRequestActivates(WindowManager manager) {
  return manager == WindowManager::kXfwm || manager == WindowManager::kI3;
}

bool RaiseRequestNeedsUserTime(WindowManager manager) {
  return manager == WindowManager::kMutter;
}

bool GroupsKeptAboveApart(WindowManager manager) {
  return manager == WindowManager::kMutter;
}

bool LeadsOwnWindowGroup(WindowManager manager) {
  return manager == WindowManager::kKwin;
}

bool OffersMaximiseWithResize(WindowManager manager) {
  return manager == WindowManager::kKwin;
}

// Frameless matters for Xfwm alone: true for its framed windows, false for its frameless ones.
// kNone and kOther give true.
bool FrameRequestAnswered(WindowManager manager, bool frameless) {
  if (manager == WindowManager::kOpenbox || manager == WindowManager::kMutter) return false;
  return !(frameless && manager == WindowManager::kXfwm);
}

bool KeepsPlaceOnceFramed(WindowManager manager) {
  return manager == WindowManager::kXfwm || manager == WindowManager::kKwin ||
         manager == WindowManager::kMutter;
}

bool FramesWhereClientWasPut(WindowManager manager) {
  return manager == WindowManager::kI3;
}

bool TransientForTakenAtMap(WindowManager manager) {
  return manager == WindowManager::kI3;
}

bool FocusEndsFullScreen(WindowManager manager) {
  return manager == WindowManager::kI3;
}

}  // namespace jorv::qt
