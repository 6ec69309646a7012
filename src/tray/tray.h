// Minimising the palette (and by option the browser) to one tray icon, and the icon's
// click that brings the palette back; with no tray to show the icon, to the task bar
// instead. Whatever hides the pair, it is never lost: a tray that goes away gives it
// back, and the global key and a second start of the program bring the palette forward.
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
// The key that reaches the palette from any window, and the page again from the palette.
inline constexpr const char* kGlobalKey = "^%j";
inline constexpr const char* kGlobalKeyName = "Ctrl+Alt+J";
// What the status line says when the palette cannot be hidden, and when the global key is
// another program's.
inline constexpr const char* kNowhereToMinimize = "No tray or task bar to minimize to";
inline constexpr const char* kGlobalKeyTaken = "Ctrl+Alt+J is taken by another program";

// Where the palette is while it is hidden.
enum class HiddenIn : std::uint8_t { kNowhere, kTray, kTaskBar };

// What the tray needs of the palette window: the window it hides and shows, the hidden
// picture box that owns the icon, and the button that takes the focus.
// NOLINTBEGIN(readability-identifier-naming): named as the palette's controls.
struct PaletteSurface {
  platform::Window* window = nullptr;
  platform::PictureBox* pichook = nullptr;
  platform::Control* cmdHelp = nullptr;
  platform::TextBox* lblStatus = nullptr;
};

class Tray {
 public:
  // The tips' window goes when the palette goes to the tray.
  Tray(app::Session& session, PaletteSurface palette, tips::HoverTips& tips);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // cmdMin and the popup item "Minimize": the palette (and by option the browser) to
  // the tray, or to the task bar when there is no tray to take the icon.
  void cmdMin_Click();
  // A click on the tray icon.
  void TrayIcon_Click(platform::TrayClick click);
  // Deletes the icon; deleting one that is not there does no harm.
  void RemoveTrayIcon();
  // The palette comes forward with the keyboard: back from wherever it is hidden, as a
  // click on the tray icon brings it, then the active window.
  void BringBack();
  // Takes the global key for the program; says in the status line when another program
  // holds it.
  void GrabGlobalKey();
  // The global key: from any window to the palette; from the palette back to the
  // browser, when one runs.
  void GlobalKey_Press();
  HiddenIn Hidden() const { return hidden_; }

  platform::TrayIconForm TrayIcon;
  std::int16_t InTrayEvent = 0;
  // The last click on the icon (none before the first).
  std::optional<platform::TrayClick> TrayMessage;

 private:
  // After the palette has gone to the tray: the tip window goes, and the browser hides
  // too by option.
  platform::Status HideWithPalette();
  // The palette back on the screen from the tray or the task bar, with the focus on the
  // help button; the browser poll shows the browser again.
  void Restore();
  // The running browser to the front, with the keyboard.
  platform::Status BrowserToFront();
  // The browser hidden with the palette shown again at once, as the poll would show it a
  // moment later: shown then, it would take the keyboard the palette is given.
  platform::Status ShowBrowserNow();

  app::Session& session_;
  PaletteSurface palette_;
  tips::HoverTips& tips_;
  HiddenIn hidden_ = HiddenIn::kNowhere;
  bool key_grabbed_ = false;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::tray
