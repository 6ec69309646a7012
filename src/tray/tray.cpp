#include "tray/tray.h"

#include "app/steps.h"
#include "app/window_utils.h"
#include "platform/try.h"

namespace jorv::tray {

using platform::Status;

Tray::Tray(app::Session& session, PaletteSurface palette, tips::HoverTips& tips)
    : session_(session), palette_(palette), tips_(tips) {
  // Brought back from the task bar by the user, however: as from the tray, and with the
  // keyboard the user asked for.
  palette_.window->on_restored_by_user = [this] {
    if (session_.state.InTray && hidden_ == HiddenIn::kTaskBar) BringBack();
  };
  // A tray that goes away takes the icon with it, and with the icon the only way back.
  session_.platform.tray.on_gone = [this] {
    if (session_.state.InTray && hidden_ == HiddenIn::kTray) Restore();
  };
}

Tray::~Tray() {
  if (key_grabbed_) session_.desktop.GrabGlobalKey(kGlobalKey, {});
  palette_.window->on_restored_by_user = nullptr;
  session_.platform.tray.on_gone = nullptr;
}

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
  // Without a tray to show the icon, the task bar lists the palette while it is hidden;
  // with neither, hiding it would leave no way back, and the palette stays.
  if (session_.platform.tray.AddIcon(TrayIcon)) {
    palette_.window->Hide();
    hidden_ = HiddenIn::kTray;
  } else if (palette_.window->MinimizeToTaskBar()) {
    hidden_ = HiddenIn::kTaskBar;
  } else {
    palette_.lblStatus->SetText(std::string(" ") + kNowhereToMinimize);
    return;
  }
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

void Tray::Restore() {
  RemoveTrayIcon();
  palette_.window->Show();
  app::Absorb(session_.platform.diagnostics, "Tray::Restore", palette_.cmdHelp->SetFocus());
  session_.state.InTray = false;
  hidden_ = HiddenIn::kNowhere;
}

void Tray::BringBack() {
  if (session_.state.InTray) {
    Restore();
    app::Absorb(session_.platform.diagnostics, "Tray::BringBack", ShowBrowserNow());
  }
  // The window that had the keyboard is another program's, often full screen: the
  // palette takes it as a click on it would.
  static_cast<void>(session_.desktop.BringToFront(palette_.window->Handle()));
}

void Tray::GrabGlobalKey() {
  using platform::Desktop;
  const Desktop::GlobalKey grabbed =
      session_.desktop.GrabGlobalKey(kGlobalKey, [this] { GlobalKey_Press(); });
  key_grabbed_ = grabbed == Desktop::GlobalKey::kGrabbed;
  // Where no program can hold a key there is nothing the user could do about it; a key
  // another program holds is the user's to free.
  if (grabbed == Desktop::GlobalKey::kTakenByAnother)
    palette_.lblStatus->SetText(std::string(" ") + kGlobalKeyTaken);
}

void Tray::GlobalKey_Press() {
  app::AppState& state = session_.state;
  const bool palette_active =
      !state.InTray && session_.desktop.GetActiveWindow() == palette_.window->Handle();
  if (!palette_active) {
    BringBack();
    return;
  }
  // From the palette back to the page.
  if (!state.Launched) return;
  app::Absorb(session_.platform.diagnostics, "Tray::GlobalKey_Press", BrowserToFront());
}

Status Tray::ShowBrowserNow() {
  app::AppState& state = session_.state;
  if (!state.Launched || state.MinBoth.IsOff()) return {};
  JORV_TRY_LET(visible, state.Browser.Get<platform::BrowserMemberId::kVisible>());
  if (visible) return {};
  JORV_TRY(state.Browser.Set<platform::BrowserMemberId::kVisible>(true));
  JORV_TRY_ASSIGN(state.BrowserHwnd, state.Browser.Hwnd());
  return app::OnBrowserWindow(session_.desktop.ShowMaximized(state.BrowserHwnd));
}

Status Tray::BrowserToFront() {
  app::AppState& state = session_.state;
  JORV_TRY_ASSIGN(state.BrowserHwnd, state.Browser.Hwnd());
  return app::OnBrowserWindow(session_.desktop.BringToFront(state.BrowserHwnd));
}

void Tray::TrayIcon_Click(platform::TrayClick click) {
  TrayMessage = click;
  // A click that arrives while another is handled does nothing.
  if (InTrayEvent == 0) {
    InTrayEvent = -1;
    // The press of the left button restores; every other click does nothing.
    if (click == platform::TrayClick::kPress) Restore();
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
