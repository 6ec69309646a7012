#include "tray/tray.h"

#include "app/steps.h"
#include "app/window_utils.h"

namespace jorv::tray {

using platform::Status;

Tray::Tray(app::Session& session, PaletteSurface palette, tips::HoverTips& tips)
    : session_(session), palette_(palette), tips_(tips) {}

void Tray::cmdMin_Click() {
  app::AppState& state = session_.state;
  // The hourglass, and the normal pointer again on every way out.
  app::BusyPointer busy(session_.desktop);
  // The icon: the hidden picture box owns it, its clicks come back here.
  TrayIcon.owner = palette_.pichook->Handle();
  TrayIcon.id = kTrayIconId;
  TrayIcon.picture = palette_.window->IconHandle();
  TrayIcon.tip = kTrayTip;
  TrayIcon.on_click = [this](platform::TrayClick click) { TrayIcon_Click(click); };
  // A tray that refuses the icon would leave no way back to a hidden palette: the
  // palette then stays as it is.
  if (!session_.platform.tray.AddIcon(TrayIcon)) return;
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

void Tray::TrayIcon_Click(platform::TrayClick click) {
  app::AppState& state = session_.state;
  TrayMessage = click;
  // A click that arrives while another is handled does nothing.
  if (InTrayEvent == 0) {
    InTrayEvent = -1;
    // The press of the left button restores; every other click does nothing.
    if (click == platform::TrayClick::kPress) {
      RemoveTrayIcon();
      palette_.window->Show();
      app::Absorb(session_.platform.diagnostics, "Tray::TrayIcon_Click",
                  palette_.cmdHelp->SetFocus());
      state.InTray = false;
    }
  }
  // Ready for the next click.
  InTrayEvent = 0;
}

void Tray::RemoveTrayIcon() {
  TrayIcon.owner = palette_.pichook->Handle();
  TrayIcon.id = kTrayIconId;
  // Removing an icon that is not there does no harm; the result is not looked at.
  app::Absorb(session_.platform.diagnostics, "Tray::RemoveTrayIcon",
              session_.platform.tray.RemoveIcon(TrayIcon.owner, TrayIcon.id));
}

}  // namespace jorv::tray
