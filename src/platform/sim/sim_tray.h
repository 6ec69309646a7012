// The shell's notification area, simulated: it records every call with a copy of the
// record, keeps the icons added (by window and id), can be told to refuse, and delivers
// mouse events on an icon the way the shell does.
//
// A call fails when the shell refuses, when cbSize is not kNotifyIconDataSize, when
// NIM_ADD finds the icon already there, or when NIM_MODIFY or NIM_DELETE finds no icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tray.h"

namespace jorv::sim {

class SimDesktop;

struct TrayCall {
  std::uint32_t message = 0;
  platform::NotifyIconData data;
  bool result = false;
};

class SimTray : public platform::Tray {
 public:
  explicit SimTray(SimDesktop& desktop) : desktop_(desktop) {}
  bool ShellNotifyIcon(std::uint32_t message, const platform::NotifyIconData& data) override;

  // --- test hooks ---
  const std::vector<TrayCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  const std::vector<platform::NotifyIconData>& Icons() const { return icons_; }
  const platform::NotifyIconData* FindIcon(platform::WindowHandle window, std::uint32_t id) const;
  // The shell refuses every call from now on (or accepts again).
  void SetRefuse(bool refuse) { refuse_ = refuse; }
  // The tip as the shell shows it: the 64 8-bit characters up to the first NUL.
  static std::string ShownTip(const platform::NotifyIconData& data);
  // A mouse event (kWmLButtonDown, ...) on the icon: reaches the control whose handle is
  // the record's hWnd as on_mouse_move(0, 0, message x TwipsPerPixelX twips, 0). Uses
  // the first icon when id is 0. False when there is no such icon, the icon asked for no
  // mouse-move callbacks, or its window is gone.
  bool Press(std::int32_t message, std::uint32_t id = 0);

 private:
  SimDesktop& desktop_;
  std::vector<TrayCall> calls_;
  std::vector<platform::NotifyIconData> icons_;
  bool refuse_ = false;
};

}  // namespace jorv::sim
