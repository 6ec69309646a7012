#include "browser/browser_control.h"

#include <utility>

#include "app/option_keys.h"
#include "app/options.h"
#include "app/palette_words.h"
#include "app/steps.h"
#include "app/window_utils.h"
#include "platform/text.h"

namespace jorv::browser {

using platform::Status;
using platform::Value;

namespace {
constexpr int kHistoryEntries = 9;

}  // namespace

BrowserControl::BrowserControl(app::Session& session, PaletteSurface surface)
    : session_(session), state_(session.state), ui_(std::move(surface)) {}

void BrowserControl::LaunchMSIE() {
  // The first failing step ends the launch; the pointer goes off on every way out.
  app::BusyPointer busy(session_.desktop);
  // Creating the browser may let the program's events run while it starts (a start
  // can take seconds); the poll then has nothing to look at yet and waits for the end.
  launching_ = true;
  app::Absorb(session_.platform.diagnostics, "BrowserControl::LaunchMSIE", LaunchSteps());
  launching_ = false;
}

Status BrowserControl::LaunchSteps() {
  auto& desktop = session_.desktop;
  state_.Launched = true;
  // A new browser object; the one held before is released once the new one exists.
  {
    const std::string_view class_name = app::BrowserClassOf(state_.BrowserChoice);
    auto created = session_.platform.automation.CreateObject(class_name);
    if (!created) return created.error();
    state_.Browser = app::BrowserObject(std::move(created).value());
    state_.BrowserClass = class_name;
  }
  app::BrowserObject& browser = state_.Browser;
  // Full screen by option, with the caption that says so.
  if (state_.FullScreenOn == -1) {
    JORV_TRY(browser.Set<platform::BrowserMemberId::kFullScreen>(true));
    state_.FullScreenState = -1;
    app::SetMaxCaption(*ui_.cmdMax, "v");
  }
  // Configured while still hidden: the home page, no toolbar, and the status bar and
  // menu bar each shown first, then set to its option.
  JORV_TRY(browser.Call<platform::BrowserMemberId::kGoHome>());
  JORV_TRY(browser.Set<platform::BrowserMemberId::kToolbar>(false));
  JORV_TRY(browser.Set<platform::BrowserMemberId::kStatusBar>(true));
  JORV_TRY(browser.Set<platform::BrowserMemberId::kStatusBar>(state_.StatusBarOn.AsValue()));
  JORV_TRY(browser.Set<platform::BrowserMemberId::kMenuBar>(true));
  JORV_TRY(browser.Set<platform::BrowserMemberId::kMenuBar>(state_.MenuOn.AsValue()));
  if (state_.MenuFull.IsOn()) ReapplyMenuBar(Apply::kMenuFull, {-1, 0, -1});
  // The normal pointer before the browser shows itself, maximised.
  desktop.SetBusyPointer(false);
  JORV_TRY(browser.Set<platform::BrowserMemberId::kVisible>(true));
  JORV_TRY(ShowBrowserMaximized());
  // A failure here changes nothing.
  app::Absorb(session_.platform.diagnostics, "BrowserControl::LaunchSteps",
              browser.Set<platform::BrowserMemberId::kOleServerBusyTimeout>(20000));
  return {};
}

Status BrowserControl::GivePageTheKeyboard() {
  // Full screen is for the page: it takes the keyboard as it does at a launch. A window
  // manager may also keep a full-screen window above its panels only while it holds the
  // keyboard (xfwm4 does). The palette stays above it; Ctrl+Alt+J comes back to it. The
  // keyboard goes first: webshell given it while mutter makes it full screen kept its
  // page at the old size.
  JORV_TRY_ASSIGN(state_.BrowserHwnd, state_.Browser.Hwnd());
  return app::OnBrowserWindow(session_.desktop.BringToFront(state_.BrowserHwnd));
}

Status BrowserControl::ShowBrowserMaximized() {
  // The handle is read again before each use.
  JORV_TRY_ASSIGN(state_.BrowserHwnd, state_.Browser.Hwnd());
  app::Absorb(session_.platform.diagnostics, "BrowserControl::ShowBrowserMaximized",
              session_.desktop.ShowMaximized(state_.BrowserHwnd));
  return {};
}

void BrowserControl::PollTick() {
  // Nothing to watch without a browser. Not while a launch is under way either: the
  // object it would read is the old one (or none), and its recovery would take back the
  // launch's Launched, after which a click could start a second browser.
  if (!state_.Launched || launching_) return;
  // A failure inside these ends only the routine concerned.
  RefreshLocationBar();
  RefreshStatusBar();
  // A failure in the checks means the browser has gone: why is recorded, then the
  // program recovers.
  if (Status checks = PollChecks(); !checks.ok()) {
    app::Absorb(session_.platform.diagnostics, "BrowserControl::PollTick", checks);
    Recover();
  }
}

Status BrowserControl::PollChecks() {
  app::BrowserObject& browser = state_.Browser;
  // The value is not used: the read tests that the browser is still there.
  JORV_TRY(browser.Get<platform::BrowserMemberId::kLocationURL>());
  // Read on every tick, whatever MinBoth and InTray are.
  bool visible = false;
  JORV_TRY_ASSIGN(visible, browser.Get<platform::BrowserMemberId::kVisible>());
  // Brings the browser back after the palette has left the tray.
  if (state_.MinBoth.IsOn() && !visible && !state_.InTray) {
    JORV_TRY(browser.Set<platform::BrowserMemberId::kVisible>(true));
    JORV_TRY(ShowBrowserMaximized());
    app::Absorb(session_.platform.diagnostics, "BrowserControl::PollChecks",
                ui_.cmdHelp->SetFocus());  // impossible while hidden: skipped
  }
  return {};
}

void BrowserControl::Recover() {
  // Handlers that run here may do the recovery themselves.
  session_.desktop.DoEvents();
  // Made once, whoever got here first.
  if (!state_.Launched) return;
  state_.Launched = false;
  // The MSIE button raised again, the location and status emptied, the menu item back.
  // The browser object, the last texts and the history stay as they are.
  ui_.msie->SetValue(0);
  ui_.Toolbar1->Refresh();
  ui_.txtLocation->SetText("");
  ui_.lblStatus->SetText("");
  ui_.mnuMSIE->SetEnabled(true);
  // A browser that could not be started says why, where the user looks: a launch that
  // ends with nothing on the screen is otherwise a silent one.
  if (const std::string notice = session_.platform.automation.TakeNotice(); !notice.empty())
    ui_.lblStatus->SetText(" " + notice);
}

void BrowserControl::RefreshLocationBar() {
  app::Absorb(session_.platform.diagnostics, "BrowserControl::RefreshLocationBar", LocationSteps());
}

Status BrowserControl::LocationSteps() {
  // Only a location that changed (letter case counts) is shown and remembered.
  std::string url;
  JORV_TRY_ASSIGN(url, state_.Browser.Get<platform::BrowserMemberId::kLocationURL>());
  if (url == LastURL) return {};
  LastURL = url;
  // The box is not touched while the user has it.
  if (state_.EditingLocation) return {};
  // Shown with a leading space, and added at the top of the history list; a control of
  // the writing direction shows as what it is.
  const std::string shown = " " + platform::ShownDirectionControls(url);
  ui_.txtLocation->SetText(shown);
  ui_.txtLocation->AddItem(shown, 0);
  // The history keeps the newest entries only; the oldest goes.
  if (ui_.txtLocation->ListCount() == kHistoryEntries + 1)
    JORV_TRY(ui_.txtLocation->RemoveItem(kHistoryEntries));
  // The focus off the box.
  JORV_TRY(ui_.cmdHelp->SetFocus());
  return {};
}

void BrowserControl::RefreshStatusBar() {
  app::Absorb(session_.platform.diagnostics, "BrowserControl::RefreshStatusBar", StatusSteps());
}

Status BrowserControl::StatusSteps() {
  // Only a status text that changed is shown, with a leading space.
  std::string text;
  JORV_TRY_ASSIGN(text, state_.Browser.Get<platform::BrowserMemberId::kStatusText>());
  if (text == LastStatus) return {};
  LastStatus = text;
  ui_.lblStatus->SetText(" " + platform::ShownDirectionControls(text));
  return {};
}

void BrowserControl::ApplyMenuFull(std::int16_t value) {
  if (!state_.Browser.HasObject()) return;
  app::Absorb(session_.platform.diagnostics, "BrowserControl::ApplyMenuFull", MenuFullSteps(value));
}

Status BrowserControl::MenuFullSteps(std::int16_t value) {
  // Off first, in every state, launched or not, full screen or not; then the value,
  // only for a running browser in full screen.
  JORV_TRY(state_.Browser.Set<platform::BrowserMemberId::kMenuBar>(false));
  if (state_.Launched && state_.FullScreenState == -1)
    JORV_TRY(state_.Browser.Set<platform::BrowserMemberId::kMenuBar>(value));
  return {};
}

void BrowserControl::ApplyMenuOn(std::int16_t value) {
  if (!state_.Browser.HasObject()) return;
  // Only a running browser in its normal window takes the value.
  if (state_.Launched && state_.FullScreenState == 0)
    app::Absorb(session_.platform.diagnostics, "BrowserControl::ApplyMenuOn",
                state_.Browser.Set<platform::BrowserMemberId::kMenuBar>(value));
}

void BrowserControl::ReapplyMenuBar(Apply apply, std::initializer_list<std::int16_t> values) {
  // While the values are applied, a menu-bar box handler of the options dialog that
  // runs reaches the browser but saves nothing.
  state_.Interactive = false;
  state_.OptionsReady = true;
  for (std::int16_t value : values) {
    if (apply == Apply::kMenuFull)
      ApplyMenuFull(value);
    else
      ApplyMenuOn(value);
  }
  state_.OptionsReady = false;
  state_.Interactive = true;
  if (ui_.CloseOptionsIfOpen) ui_.CloseOptionsIfOpen();
}

void BrowserControl::cmdMax_Click() {
  // A click that comes while the toggle waits on the window manager does nothing: it
  // would flip the mode back inside the toggle it interrupts.
  if (toggling_) return;
  // The first failing browser call ends the toggle; the pointer goes off on every way out.
  app::BusyPointer busy(session_.desktop);
  toggling_ = true;
  app::Absorb(session_.platform.diagnostics, "BrowserControl::cmdMax_Click", ToggleSteps());
  toggling_ = false;
}

Status BrowserControl::ToggleSteps() {
  app::BrowserObject& browser = state_.Browser;
  // Bitwise inverse: -1 becomes 0 and 0 becomes -1.
  state_.FullScreenState = static_cast<std::int16_t>(~state_.FullScreenState);
  if (state_.FullScreenState == 0) {
    // Leave full-screen mode.
    if (!state_.Launched) return {};
    JORV_TRY(browser.Set<platform::BrowserMemberId::kFullScreen>(false));
    app::SetMaxCaption(*ui_.cmdMax, "^");
    if (state_.MenuOn.IsOn()) ReapplyMenuBar(Apply::kMenuOn, {0, -1});
    JORV_TRY(ShowBrowserMaximized());
  } else if (state_.FullScreenState == -1) {
    // Enter full-screen mode.
    if (!state_.Launched) return {};
    // A window manager that keeps the keyboard where it is changes nothing else.
    app::Absorb(session_.platform.diagnostics, "BrowserControl::GivePageTheKeyboard",
                GivePageTheKeyboard());
    JORV_TRY(browser.Set<platform::BrowserMemberId::kFullScreen>(true));
    if (state_.MenuFull.IsOn()) ReapplyMenuBar(Apply::kMenuFull, {-1, 0, -1});
    app::SetMaxCaption(*ui_.cmdMax, "v");
  }
  return {};
}

}  // namespace jorv::browser
