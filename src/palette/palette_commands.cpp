// The palette's commands: the toolbar's click dispatch, the popup items that repeat it,
// the MSIE command, the location box and the exit command.
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/steps.h"
#include "app/window_utils.h"
#include "palette/palette_commands.h"
#include "palette/palette_window.h"
#include "platform/browser_members.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace jorv::palette {

namespace {

using platform::Status;

// Browser commands shared by the toolbar and the popup menu; the first failing call
// ends each.
Status Back(app::BrowserObject& browser) {
  JORV_TRY(browser.Call<platform::BrowserMemberId::kStop>());
  return browser.Call<platform::BrowserMemberId::kGoBack>();
}
Status Forward(app::BrowserObject& browser) {
  JORV_TRY(browser.Call<platform::BrowserMemberId::kStop>());
  return browser.Call<platform::BrowserMemberId::kGoForward>();
}
Status StopLoading(app::BrowserObject& browser) {
  return browser.Call<platform::BrowserMemberId::kStop>();
}
Status Home(app::BrowserObject& browser) {
  JORV_TRY(browser.Call<platform::BrowserMemberId::kStop>());
  return browser.Call<platform::BrowserMemberId::kGoHome>();
}
Status Reload(app::BrowserObject& browser) {
  JORV_TRY(browser.Call<platform::BrowserMemberId::kStop>());
  return browser.Call<platform::BrowserMemberId::kRefresh2>(0);
}
// Opens the browser's favourites: Alt+A typed into the browser's window opens the menu of
// the program's own browser. The user's Chromium has no key for them and opens its
// bookmark manager when asked.
Status Bookmarks(app::Session& program) {
  auto& state = program.state;
  if (platform::EqualsIgnoringCase(state.BrowserClass, platform::kChromiumClassName))
    return state.Browser.Call<platform::BrowserMemberId::kShowFavorites>();
  JORV_TRY_ASSIGN(state.BrowserHwnd, state.Browser.Hwnd());
  app::Absorb(program.platform.diagnostics, "Bookmarks",
              program.desktop.BringToFront(state.BrowserHwnd));
  return program.desktop.SendKeys("%a");
}

// Closes the browser with the program, or leaves the user a visible one.
Status CloseOrShowBrowser(app::AppState& state) {
  if (state.ExitBoth.IsOn()) {
    JORV_TRY(state.Browser.Call<platform::BrowserMemberId::kQuit>());
    state.Browser.Release();
    return {};
  }
  bool visible = true;
  JORV_TRY_ASSIGN(visible, state.Browser.Get<platform::BrowserMemberId::kVisible>());
  if (!visible) JORV_TRY(state.Browser.Set<platform::BrowserMemberId::kVisible>(true));
  return {};
}

// Leading and trailing spaces removed.
std::string TrimSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Length in characters of UTF-8 text.
int CharacterCount(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

}  // namespace

// --- the toolbar and the popup ---

void PaletteWindow::Toolbar1_ButtonClick(platform::ToolbarButton& button) {
  // The hourglass, and the normal pointer again on every way out.
  app::BusyPointer busy(program_.desktop);
  // Dispatch by key, exactly; a key of no row does nothing, and the first failure ends
  // the handler.
  const ToolbarRow* row = ToolbarRowOf(button.Key());
  if (!row) return;
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::Toolbar1_ButtonClick",
              RunCommand(row->command));
}

void PaletteWindow::PopupItem_Click(const PopupRow& item) {
  // No busy pointer; a failure ends the item's steps, recorded under its handler's name.
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::" + std::string(item.name) + "_Click",
              RunCommand(item.command));
}

Status PaletteWindow::RunCommand(PaletteCommand command) {
  auto& browser = program_.state.Browser;
  switch (command) {
    case PaletteCommand::kNone:
    case PaletteCommand::kCount:
      return {};
    case PaletteCommand::kShrink:
      return ShrinkCommand();
    case PaletteCommand::kGrow:
      return GrowCommand();
    case PaletteCommand::kBack:
      return Back(browser);
    case PaletteCommand::kForward:
      return Forward(browser);
    case PaletteCommand::kStop:
      return StopLoading(browser);
    case PaletteCommand::kHome:
      return Home(browser);
    case PaletteCommand::kReload:
      return Reload(browser);
    case PaletteCommand::kBookmarks:
      return Bookmarks(program_);
    case PaletteCommand::kMsie:
      return MsieCommand();
    case PaletteCommand::kMsieLaunch:
      // The toolbar's MSIE command without its last part: a running browser is not
      // brought forward here.
      return MsieLaunchOrKeepPressed();
    case PaletteCommand::kMsieToFront:
      // Only the last part of the toolbar's MSIE command, which does nothing without a
      // browser.
      return MsieBringToFront();
    case PaletteCommand::kMinimize:
      cmdMin_Click();
      return {};
    case PaletteCommand::kMaxRestore:
      cmdMax_Click();
      return {};
    case PaletteCommand::kOptions:
      cmdSetup_Click();
      return {};
    case PaletteCommand::kExit:
      cmdExit_Click();
      return {};
  }
  return {};
}

// --- MSIE ---

Status PaletteWindow::MsieCommand() {
  JORV_TRY(MsieLaunchOrKeepPressed());
  return MsieBringToFront();
}

Status PaletteWindow::MsieLaunchOrKeepPressed() {
  auto& state = program_.state;
  platform::ToolbarButton& msie = msieButton();
  if (!state.Launched) {
    // Launch: pressed, believed alive, started, focus off the box, menu item off
    // until the poll finds the browser gone.
    msie.SetValue(1);
    state.Launched = true;
    LaunchMSIE();
    JORV_TRY(cmdHelp().SetFocus());
    mnuMSIE().SetEnabled(false);
  } else {
    // Already running: the button stays pressed after the click.
    msie.SetValue(1);
  }
  return {};
}

Status PaletteWindow::MsieBringToFront() {
  auto& state = program_.state;
  // A running browser comes to the front, the button pressed.
  if (!state.Launched) return {};
  JORV_TRY_ASSIGN(state.BrowserHwnd, state.Browser.Hwnd());
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::MsieBringToFront",
              program_.desktop.BringToFront(state.BrowserHwnd));
  msieButton().SetValue(1);
  return {};
}

// --- the location box ---

void PaletteWindow::txtLocation_GotFocus() {
  program_.state.EditingLocation = true;
}

void PaletteWindow::txtLocation_LostFocus() {
  program_.state.EditingLocation = false;
}

void PaletteWindow::txtLocation_DblClick() {
  auto& location = txtLocation();
  location.Select(0, CharacterCount(location.Text()));
}

void PaletteWindow::txtLocation_Click() {
  // An entry was picked from the list.
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::txtLocation_Click",
              NavigateToLocation());
}

void PaletteWindow::txtLocation_KeyDown(int key_code, int /*shift*/) {
  // Enter navigates whatever the shift state; other keys are the box's own.
  constexpr int kEnter = 13;
  if (key_code == kEnter)
    app::Absorb(program_.platform.diagnostics, "PaletteWindow::txtLocation_KeyDown",
                NavigateToLocation());
}

Status PaletteWindow::NavigateToLocation() {
  auto& state = program_.state;
  // The text without surrounding spaces (the poll shows locations with one leading
  // space).
  JORV_TRY(
      state.Browser.Call<platform::BrowserMemberId::kNavigate>(TrimSpaces(txtLocation().Text())));
  // The focus off the box; no longer editing.
  JORV_TRY(cmdHelp().SetFocus());
  state.EditingLocation = false;
  return {};
}

// --- exit ---

void PaletteWindow::cmdExit_Click() {
  auto& state = program_.state;
  auto& store = program_.platform.settings;
  {
    // The hourglass until the browser has been dealt with; the palette unloads with
    // the normal pointer.
    app::BusyPointer busy(program_.desktop);
    {
      // The place and the shrink stage reach the store together: an exit cut short
      // between them would leave the new place with the old stage.
      platform::SettingsBatch batch(store);
      // The palette's place, as the decimal text of a single, then the shrink stage,
      // whatever the layout.
      state.LastX = window().Left();
      state.LastY = window().Top();
      for (const app::OptionRecord& option : app::kOptionTable)
        if (option.saved_at_exit)
          app::Absorb(program_.platform.diagnostics, "PaletteWindow::cmdExit_Click",
                      app::SaveOption(store, option.key, app::StoredText(state, option)));
      app::Absorb(program_.platform.diagnostics, "PaletteWindow::cmdExit_Click", batch.End());
    }
    tray_->RemoveTrayIcon();
    // The other windows of the program.
    options_->CloseOptionsIfOpen();
    tips_->DestroyTipWindow();
    // Close the browser with the program, or leave the user a visible one; the first
    // failure ends this part and the exit goes on.
    app::Absorb(program_.platform.diagnostics, "PaletteWindow::cmdExit_Click",
                CloseOrShowBrowser(state));
  }
  // Unload the palette and end the program.
  Unload();
  program_.End();
}

}  // namespace jorv::palette
