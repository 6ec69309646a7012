// The notification area, simulated: it records every call, keeps the icons added (by
// owner and id), can be told to refuse, and hands the user's clicks on an icon to it.
//
// AddIcon fails when the tray refuses or the icon is already there; RemoveIcon when the
// icon is not there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tray.h"

namespace jorv::sim {

class SimDesktop;

struct TrayCall {
  std::string call;  // "AddIcon" or "RemoveIcon"
  // AddIcon: the icon as given; RemoveIcon: its owner and id.
  platform::TrayIconForm icon;
  bool result = false;
};

class SimTray : public platform::Tray {
 public:
  explicit SimTray(SimDesktop& desktop) : desktop_(desktop) {}
  bool AddIcon(const platform::TrayIconForm& icon) override;
  bool RemoveIcon(platform::WindowHandle owner, std::uint32_t id) override;

  // --- test hooks ---
  const std::vector<TrayCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  const std::vector<platform::TrayIconForm>& Icons() const { return icons_; }
  const platform::TrayIconForm* FindIcon(platform::WindowHandle owner, std::uint32_t id) const;
  // The tray refuses every icon from now on (or accepts again).
  void SetRefuse(bool refuse) { refuse_ = refuse; }
  // The tray's program ends: it refuses icons from now on and, when icons were shown,
  // on_gone runs at once.
  void EndTray();
  // The tip as the tray shows it: its first 64 characters.
  static std::string ShownTip(const platform::TrayIconForm& icon);
  // The user clicks the icon (the first one when id is 0): its on_click runs at once.
  // False when there is no such icon or its owner control is gone.
  bool Press(platform::TrayClick click, std::uint32_t id = 0);

 private:
  SimDesktop& desktop_;
  std::vector<TrayCall> calls_;
  std::vector<platform::TrayIconForm> icons_;
  bool refuse_ = false;
};

}  // namespace jorv::sim
