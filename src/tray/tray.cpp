#include "tray/tray.h"

#include <cmath>
#include <cstdint>

#include "app/steps.h"
#include "app/window_utils.h"

namespace jorv::tray {

using platform::Status;

std::string TrayTipField() {
  std::string field = kTrayTip;
  field += '\0';
  field.resize(platform::kTipChars, ' ');
  return field;
}

namespace {
// X in twips back to the pixel number it stood for, rounded half to even; a value no
// 32-bit number can hold gives 0, which no mouse message has.
std::int32_t MessageNumber(float x, float twips_per_pixel) {
  const double number =
      std::nearbyint(static_cast<double>(x) / static_cast<double>(twips_per_pixel));
  if (!(number >= INT32_MIN && number <= INT32_MAX)) return 0;
  return static_cast<std::int32_t>(number);
}
}  // namespace

Tray::Tray(app::Session& session, PaletteSurface palette, tips::HoverTips& tips)
    : session_(session), palette_(palette), tips_(tips) {}

void Tray::cmdMin_Click() {
  app::AppState& state = session_.state;
  // The hourglass, and the normal pointer again on every way out.
  app::BusyPointer busy(session_.desktop);
  // The icon's record: the hidden picture box receives its mouse messages.
  TrayIcon.cbSize = platform::kNotifyIconDataSize;
  TrayIcon.hWnd = palette_.pichook->Handle();
  TrayIcon.uID = kTrayIconId;
  TrayIcon.uFlags = platform::kNifMessage | platform::kNifIcon | platform::kNifTip;
  TrayIcon.uCallbackMessage = platform::kWmMouseMove;
  TrayIcon.hIcon = palette_.window->IconHandle();
  TrayIcon.szTip = TrayTipField();
  // A shell that refuses the icon would leave no way back to a hidden palette: the
  // palette then stays as it is.
  if (!session_.platform.tray.ShellNotifyIcon(platform::kNimAdd, TrayIcon)) return;
  palette_.window->Hide();
  state.InTray = true;
  app::Absorb(session_.platform.diagnostics, "Tray::cmdMin_Click", HideWithPalette());
}

Status Tray::HideWithPalette() {
  // No tip is left behind on the desktop.
  tips_.DestroyTipWindow();
  // The browser hides with the palette by option.
  if (session_.state.MinBoth.IsOff()) return {};
  return session_.state.Browser.Set<platform::BrowserMemberId::kVisible>(false);
}

void Tray::pichook_MouseMove(int /*button*/, int /*shift*/, float x, float /*y*/) {
  app::AppState& state = session_.state;
  // The shell puts the mouse message where a move has its x position in pixels.
  TrayMessage = MessageNumber(x, session_.desktop.TwipsPerPixelX());
  // A callback that arrives while another is handled does nothing.
  if (InTrayEvent == 0) {
    InTrayEvent = -1;
    // The press of the left button restores; every other message does nothing.
    if (TrayMessage == platform::kWmLButtonDown) {
      RemoveTrayIcon();
      palette_.window->Show();
      app::Absorb(session_.platform.diagnostics, "Tray::pichook_MouseMove",
                  palette_.cmdHelp->SetFocus());
      state.InTray = false;
    }
  }
  // Ready for the next callback.
  InTrayEvent = 0;
}

void Tray::RemoveTrayIcon() {
  TrayIcon.cbSize = platform::kNotifyIconDataSize;
  TrayIcon.hWnd = palette_.pichook->Handle();
  TrayIcon.uID = 1;
  // Deleting an icon that is not there does no harm; the result is not looked at.
  app::Absorb(session_.platform.diagnostics, "Tray::RemoveTrayIcon",
              session_.platform.tray.ShellNotifyIcon(platform::kNimDelete, TrayIcon));
}

}  // namespace jorv::tray
