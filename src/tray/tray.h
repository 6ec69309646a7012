// Minimising the palette (and by option the browser) to one tray icon, and the icon's
// click that brings the palette back.
#pragma once

#include <cstdint>
#include <optional>

#include "app/session.h"
#include "platform/controls.h"
#include "platform/tray.h"
#include "platform/window.h"
#include "tips/hover_tips.h"

namespace jorv::tray {

inline constexpr std::uint32_t kTrayIconId = 1;
inline constexpr const char* kTrayTip = "Vantorel";

// What the tray needs of the palette window: the window it hides and shows, the hidden
// picture box that owns the icon, and the button that takes the focus.
// NOLINTBEGIN(readability-identifier-naming): named as the palette's controls.
struct PaletteSurface {
  platform::Window* window = nullptr;
  platform::PictureBox* pichook = nullptr;
  platform::Control* cmdHelp = nullptr;
};

class Tray {
 public:
  // The tips' window goes when the palette goes to the tray.
  Tray(app::Session& session, PaletteSurface palette, tips::HoverTips& tips);
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // cmdMin and the popup item "Minimize": the palette (and by option the browser) to
  // the tray.
  void cmdMin_Click();
  // A click on the tray icon.
  void TrayIcon_Click(platform::TrayClick click);
  // Deletes the icon; deleting one that is not there does no harm.
  void RemoveTrayIcon();

  platform::TrayIconForm TrayIcon;
  std::int16_t InTrayEvent = 0;
  // The last click on the icon (none before the first).
  std::optional<platform::TrayClick> TrayMessage;

 private:
  // After the palette has gone to the tray: the tip window goes, and the browser hides
  // too by option.
  platform::Status HideWithPalette();

  app::Session& session_;
  PaletteSurface palette_;
  tips::HoverTips& tips_;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::tray
