#include "tray/tray.h"

#include <cmath>
#include <cstdint>

#include "app/steps.h"
#include "app/window_utils.h"
#include "palette/palette_window.h"

namespace jorv::tray {

std::string TrayTipField() {
  std::string field = kTrayTip;
  field += '\0';
  field.resize(platform::kTipChars, ' ');
  return field;
}

}  // namespace jorv::tray

namespace jorv::palette {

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

void PaletteWindow::cmdMin_Click() {
  app::AppState& state = program_.state;
  // The hourglass, and the normal pointer again on every way out.
  app::BusyPointer busy(program_.desktop);
  // The icon's record: the hidden picture box receives its mouse messages.
  TrayIcon.cbSize = platform::kNotifyIconDataSize;
  TrayIcon.hWnd = pichook().Handle();
  TrayIcon.uID = tray::kTrayIconId;
  TrayIcon.uFlags = platform::kNifMessage | platform::kNifIcon | platform::kNifTip;
  TrayIcon.uCallbackMessage = platform::kWmMouseMove;
  TrayIcon.hIcon = window_->IconHandle();
  TrayIcon.szTip = tray::TrayTipField();
  // A shell that refuses the icon would leave no way back to a hidden palette: the
  // palette then stays as it is.
  if (!program_.platform.tray.ShellNotifyIcon(platform::kNimAdd, TrayIcon)) return;
  window_->Hide();
  state.InTray = true;
  // From here on the first failing step ends the routine.
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::cmdMin_Click",
              app::UntilFirstFailure(
                  // No tip is left behind on the desktop.
                  [&] {
                    program_.DestroyTipWindow();
                    return platform::Status::Ok();
                  },
                  // The browser hides with the palette by option.
                  [&] {
                    if (state.MinBoth.IsOff()) return platform::Status::Ok();
                    return state.Browser.SetVisible(false);
                  }));
}

void PaletteWindow::pichook_MouseMove(int /*button*/, int /*shift*/, float x, float /*y*/) {
  app::AppState& state = program_.state;
  // The shell puts the mouse message where a move has its x position in pixels.
  TrayMessage = MessageNumber(x, program_.desktop.TwipsPerPixelX());
  // A callback that arrives while another is handled does nothing.
  if (InTrayEvent == 0) {
    InTrayEvent = -1;
    // The press of the left button restores; every other message does nothing.
    if (TrayMessage == platform::kWmLButtonDown) {
      RemoveTrayIcon();
      window_->Show();
      app::Absorb(program_.platform.diagnostics, "PaletteWindow::pichook_MouseMove",
                  cmdHelp().SetFocus());
      state.InTray = false;
    }
  }
  // Ready for the next callback.
  InTrayEvent = 0;
}

}  // namespace jorv::palette
