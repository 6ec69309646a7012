#include "browser/browser_control.h"

#include "app/steps.h"
#include "app/window_utils.h"

namespace jorv::browser {

using platform::Status;
using platform::Value;

namespace {
constexpr int kHistoryEntries = 9;

}  // namespace

BrowserControl::BrowserControl(app::Program& program, PaletteSurface surface)
    : program_(program), state_(program.state), ui_(surface) {}

void BrowserControl::LaunchMSIE() {
  // The first failing step ends the launch; the pointer goes off on every way out.
  app::BusyPointer busy(program_.desktop);  // 1.
  // Creating the browser may let the program's events run while it starts (a start
  // can take seconds); the poll then has nothing to look at yet and waits for the end.
  launching_ = true;
  static_cast<void>(LaunchSteps());
  launching_ = false;
}

Status BrowserControl::LaunchSteps() {
  auto& desktop = program_.desktop;
  // 2.
  state_.Launched = true;
  // 3. The object held before is released once the new one exists.
  {
    auto created = program_.platform.automation.CreateObject(kBrowserClass);
    if (!created) return created.error();
    state_.Browser = BrowserObject(std::move(created).value());
  }
  BrowserObject& browser = state_.Browser;
  // 4.
  if (state_.FullScreenOn == -1) {
    JORV_TRY(browser.SetFullScreen(true));
    state_.FullScreenState = -1;
    ui_.cmdMax->SetCaption("v");
  }
  // 5.
  JORV_TRY(browser.GoHome());
  // 6.
  JORV_TRY(browser.SetToolbar(false));
  // 7.
  JORV_TRY(browser.SetStatusBar(true));
  JORV_TRY(browser.SetStatusBar(state_.StatusBarOn.AsValue()));
  // 8.
  JORV_TRY(browser.SetMenuBar(true));
  JORV_TRY(browser.SetMenuBar(state_.MenuOn.AsValue()));
  // 9.
  if (state_.MenuFull.IsOn()) ReapplyMenuBar(Apply::kMenuFull, {-1, 0, -1});
  // 10.
  desktop.SetBusyPointer(false);
  // 11.
  JORV_TRY(browser.SetVisible(true));
  // 12.
  JORV_TRY(ShowBrowserMaximized());
  // 13. A failure here changes nothing.
  static_cast<void>(browser.SetOleServerBusyTimeout(20000));
  return {};
}

Status BrowserControl::ShowBrowserMaximized() {
  // The handle is read again before each use. ShowWindow's answer is the window's earlier
  // visibility, not a failure.
  JORV_TRY_ASSIGN(state_.BrowserHwnd, state_.Browser.Hwnd());
  static_cast<void>(program_.desktop.ShowWindow(state_.BrowserHwnd, platform::kSwShowMaximized));
  return {};
}

void BrowserControl::PollTick() {
  // 1. Not while a launch is under way either: the object it would read is the old one
  //    (or none), and its recovery would take back the launch's Launched, after which a
  //    click could start a second browser.
  if (!state_.Launched || launching_) return;
  // 2.-3. A failure inside these ends only the routine concerned.
  RefreshLocationBar();
  RefreshStatusBar();
  // 4.-6. A failure here means the browser has gone.
  if (!PollChecks().ok()) Recover();
}

Status BrowserControl::PollChecks() {
  BrowserObject& browser = state_.Browser;
  // 4. The value is not used: the read tests that the browser is still there.
  JORV_TRY(browser.LocationURL());
  // 5. Read on every tick, whatever MinBoth and InTray are.
  bool visible = false;
  JORV_TRY_ASSIGN(visible, browser.Visible());
  // 6. Brings the browser back after the palette has left the tray.
  if (state_.MinBoth.IsOn() && !visible && !state_.InTray) {
    JORV_TRY(browser.SetVisible(true));
    JORV_TRY(ShowBrowserMaximized());
    static_cast<void>(ui_.cmdHelp->SetFocus());  // impossible while hidden: skipped
  }
  return {};
}

void BrowserControl::Recover() {
  // 1. Handlers that run here may do the recovery themselves.
  program_.desktop.DoEvents();
  // 2. Made once, whoever got here first.
  if (!state_.Launched) return;
  // 3.
  state_.Launched = false;
  // 4.
  ui_.msie->SetValue(0);
  ui_.Toolbar1->Refresh();
  // 5.
  ui_.txtLocation->SetText("");
  ui_.lblStatus->SetText("");
  // 6.
  ui_.mnuMSIE->SetEnabled(true);
}

void BrowserControl::RefreshLocationBar() {
  static_cast<void>([this]() -> Status {
    // 1.
    std::string url;
    JORV_TRY_ASSIGN(url, state_.Browser.LocationURL());
    // 2.
    if (url == LastURL) return {};
    // 3.
    LastURL = url;
    // 4. The box is not touched while the user has it.
    if (state_.EditingLocation) return {};
    // 5.-6.
    const std::string shown = " " + url;
    ui_.txtLocation->SetText(shown);
    ui_.txtLocation->AddItem(shown, 0);
    // 7.
    if (ui_.txtLocation->ListCount() == kHistoryEntries + 1)
      JORV_TRY(ui_.txtLocation->RemoveItem(kHistoryEntries));
    // 8.
    JORV_TRY(ui_.cmdHelp->SetFocus());
    return {};
  }());
}

void BrowserControl::RefreshStatusBar() {
  static_cast<void>([this]() -> Status {
    // 1.
    std::string text;
    JORV_TRY_ASSIGN(text, state_.Browser.StatusText());
    // 2.
    if (text == LastStatus) return {};
    // 3.
    LastStatus = text;
    ui_.lblStatus->SetText(" " + text);
    return {};
  }());
}

void BrowserControl::ApplyMenuFull(std::int16_t value) {
  if (!state_.Browser.HasObject()) return;
  static_cast<void>([&]() -> Status {
    // 1. In every state, launched or not, full screen or not.
    JORV_TRY(state_.Browser.SetMenuBar(false));
    // 2.
    if (state_.Launched && state_.FullScreenState == -1) JORV_TRY(state_.Browser.SetMenuBar(value));
    return {};
  }());
}

void BrowserControl::ApplyMenuOn(std::int16_t value) {
  if (!state_.Browser.HasObject()) return;
  // 1.
  if (state_.Launched && state_.FullScreenState == 0)
    static_cast<void>(state_.Browser.SetMenuBar(value));
}

void BrowserControl::ReapplyMenuBar(Apply apply, std::initializer_list<std::int16_t> values) {
  // 1.
  state_.Interactive = false;
  state_.OptionsReady = true;
  // 2.
  for (std::int16_t value : values) {
    if (apply == Apply::kMenuFull)
      ApplyMenuFull(value);
    else
      ApplyMenuOn(value);
  }
  // 3.
  state_.OptionsReady = false;
  state_.Interactive = true;
  // 4.
  program_.CloseOptionsIfOpen();
}

void BrowserControl::cmdMax_Click() {
  // The first failing browser call ends the toggle; the pointer goes off on every way out.
  app::BusyPointer busy(program_.desktop);  // 1. (5. on the way out)
  static_cast<void>(ToggleSteps());
}

Status BrowserControl::ToggleSteps() {
  BrowserObject& browser = state_.Browser;
  // 2. Bitwise inverse: -1 becomes 0 and 0 becomes -1.
  state_.FullScreenState = static_cast<std::int16_t>(~state_.FullScreenState);
  if (state_.FullScreenState == 0) {
    // 3. Leave full-screen mode.
    if (!state_.Launched) return {};
    JORV_TRY(browser.SetFullScreen(false));
    ui_.cmdMax->SetCaption("^");
    if (state_.MenuOn.IsOn()) ReapplyMenuBar(Apply::kMenuOn, {0, -1});
    JORV_TRY(ShowBrowserMaximized());
  } else if (state_.FullScreenState == -1) {
    // 4. Enter full-screen mode.
    if (!state_.Launched) return {};
    JORV_TRY(browser.SetFullScreen(true));
    if (state_.MenuFull.IsOn()) ReapplyMenuBar(Apply::kMenuFull, {-1, 0, -1});
    ui_.cmdMax->SetCaption("v");
  }
  return {};
}

}  // namespace jorv::browser
