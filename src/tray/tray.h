// Minimising the palette (and by option the browser) to one tray icon, and the tray
// icon's callback that brings the palette back.
#pragma once

#include <cstdint>
#include <string>

#include "app/session.h"
#include "platform/controls.h"
#include "platform/tray.h"
#include "platform/window.h"
#include "tips/hover_tips.h"

namespace jorv::tray {

inline constexpr std::uint32_t kTrayIconId = 1;
inline constexpr const char* kTrayTip = "Vantorel";

// The tip field as handed to the shell: the tip, one NUL, then spaces up to 64 characters.
std::string TrayTipField();

// What the tray needs of the palette window: the window it hides and shows, the hidden
// picture box that receives the icon's callbacks, and the button that takes the focus.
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
  // The tray icon's callbacks, as mouse moves over pichook.
  void pichook_MouseMove(int button, int shift, float x, float y);
  // Deletes the icon; deleting one that is not there does no harm.
  void RemoveTrayIcon();

  platform::NotifyIconData TrayIcon;
  std::int16_t InTrayEvent = 0;
  std::int32_t TrayMessage = 0;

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
