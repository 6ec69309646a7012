// The palette window: building it from its form, wiring its events, the load, the
// query-unload, the tray icon's removal and the toolbar's tooltip texts.
#include "palette/palette_window.h"

#include <stdexcept>

#include "app/options.h"
#include "app/palette_words.h"
#include "app/splash_window.h"
#include "app/steps.h"
#include "app/window_utils.h"
#include "palette/palette_commands.h"
#include "palette/palette_form.h"
#include "palette/palette_layout.h"

namespace jorv::palette {

PaletteWindow::PaletteWindow(app::Session& session)
    : program_(session),
      window_(session.desktop.CreateWindow(PaletteForm())),
      controls_(Controls::Of(*window_)) {
  // The rooms, each with the controls it needs.
  help_ = std::make_unique<help::HelpWindows>(program_);
  options_ = std::make_unique<options::Options>(program_, options_link_, *help_);
  browser_ = std::make_unique<browser::BrowserControl>(
      program_,
      browser::PaletteSurface{&txtLocation(), &lblStatus(), &Toolbar1(), &msieButton(), &mnuMSIE(),
                              &cmdMax(), &cmdHelp(), [this] { options_->CloseOptionsIfOpen(); }});

  // The browser poll ticks from the start; the tip timer is switched by the load.
  timer3_ = &window_->AddTimer("Timer3", 200);
  timer3_->on_tick = [this] {
    browser_->PollTick();
    TellSettingsNotice();
  };
  timer3_->SetEnabled(true);
  timer2_ = &window_->AddTimer("Timer2", 1000);
  timer2_->on_tick = [this] { Timer2_Timer(); };
  tips_ = std::make_unique<tips::HoverTips>(program_, tips::PaletteSurface{window_.get(), timer2_});
  tray_ = std::make_unique<tray::Tray>(
      program_, tray::PaletteSurface{window_.get(), &pichook(), &cmdHelp(), &lblStatus()}, *tips_);

  auto& location = txtLocation();
  location.on_got_focus = [this] { txtLocation_GotFocus(); };
  location.on_lost_focus = [this] { txtLocation_LostFocus(); };
  location.on_double_click = [this] { txtLocation_DblClick(); };
  location.on_click = [this] { txtLocation_Click(); };
  location.on_key_down = [this](int key_code, int shift) { txtLocation_KeyDown(key_code, shift); };

  auto& bar = Toolbar1();
  bar.on_button_click = [this](platform::ToolbarButton& button) { Toolbar1_ButtonClick(button); };
  bar.on_change = [this] { Toolbar1_Change(); };
  bar.on_mouse_down = [this](int button, int shift, float x, float y) {
    Toolbar1_MouseDown(button, shift, x, y);
  };
  bar.on_key_down = [this](int key_code, int shift) { Toolbar1_KeyDown(key_code, shift); };

  cmdMin().on_click = [this] { cmdMin_Click(); };
  cmdMax().on_click = [this] { cmdMax_Click(); };
  cmdExit().on_click = [this] { cmdExit_Click(); };
  cmdHelp().on_click = [this] { cmdHelp_Click(); };
  cmdSetup().on_click = [this] { cmdSetup_Click(); };

  // Each popup item runs its row's command; the separators run nothing.
  for (const PopupRow& row : kPopupRows) {
    if (row.command == PaletteCommand::kNone) continue;
    mnuPOP().Item(std::string(row.name)).on_click = [this, &row] { PopupItem_Click(row); };
  }

  window_->on_query_unload = [this] { Form_QueryUnload(); };
}

PaletteWindow::~PaletteWindow() {
  // The rooms' windows go first, in the reverse order of their dependence: the about and
  // help windows, the tip window, the options dialog.
  help_->frmAbout.reset();
  help_->frmHelpTxt.reset();
  tips_->DestroyTipWindow();
  options_->CloseOptionsIfOpen();
  // The window goes with the palette: its query-unload runs here unless the exit command
  // has already unloaded it. The handler is detached first, since it must not run while
  // the window is half gone.
  window_->on_query_unload = nullptr;
  if (!unloaded_) Form_QueryUnload();
  program_.platform.instance.on_show_request = nullptr;
  tray_.reset();
  tips_.reset();
  browser_.reset();
  options_.reset();
  help_.reset();
  window_.reset();
}

PaletteWindow::Controls PaletteWindow::Controls::Of(platform::Window& window) {
  platform::Toolbar& toolbar = window.GetToolbar("Toolbar1");
  auto msie = toolbar.Button(kMsieButton);
  if (!msie) throw std::logic_error("the palette's toolbar has no launch button");
  platform::PopupMenu& menu = window.GetMenu("mnuPOP");
  return Controls{toolbar,
                  **msie,
                  window.GetComboBox("txtLocation"),
                  window.GetTextBox("lblStatus"),
                  window.GetPictureBox("pichook"),
                  window.GetButton("cmdMin"),
                  window.GetButton("cmdMax"),
                  window.GetButton("cmdExit"),
                  window.GetButton("cmdHelp"),
                  window.GetButton("cmdSetup"),
                  menu,
                  menu.Item("mnuMSIE")};
}

platform::Timer& PaletteWindow::Timer2() {
  return *timer2_;
}
platform::Timer& PaletteWindow::Timer3() {
  return *timer3_;
}

void PaletteWindow::TellSettingsNotice() {
  const std::string notice = program_.platform.settings.TakeNotice();
  if (!notice.empty()) lblStatus().SetText(" " + notice);
}

void PaletteWindow::Load() {
  auto& state = program_.state;
  auto& desktop = program_.desktop;

  // Not collapsed; every option from the store.
  NarrowForm = false;
  app::LoadOptions(state, program_.platform.settings, desktop);
  // The hover tips by option.
  Timer2().SetEnabled(state.ToolTips.IsOn());
  // The toolbar's tooltip texts by the same option.
  SetToolTips(state.ToolTips.AsInteger());
  // Size and lay out; Interactive is still false, so SetButtonSize does not lay out.
  SetButtonSize(state.ButtonSize);
  CountVisibleButtons();
  SizeToolbar();
  ChooseLayout(kFullWidth, -1);
  // The stored place, or centred when there is none. The size is already laid out.
  if (state.LastX == 0 && state.LastY == 0) {
    app::CenterForm(desktop, window());
  } else {
    window().Move(state.LastX, state.LastY, window().Width(), window().Height());
  }
  // The full-screen indicator by option, whether or not a browser will run.
  if (state.FullScreenOn == -1) {
    state.FullScreenState = -1;
    app::SetMaxCaption(cmdMax(), "v");
  }
  // Shown, topmost, not activated.
  app::SetTopmost(desktop, window(), true);
  // The button arrangement saved by the change notification. A restore that changes
  // which buttons show raises the change notification, which lays the palette out for
  // them as the user's own change did. Nothing saved yet is not an error worth a word.
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::Load",
              Toolbar1().RestoreToolbar(kToolbarSaveKey1, kToolbarSaveKey2, kToolbarSaveKey3));
  // The splash window goes.
  if (program_.frmSplash) {
    program_.frmSplash->window().Hide();
    program_.frmSplash.reset();
  }
  // Start-up has finished; no browser yet.
  state.Interactive = true;
  state.Launched = false;
  // The launch by option; unlike the MSIE command it leaves mnuMSIE enabled.
  if (state.DefaultLaunch.IsOn()) {
    msieButton().SetValue(1);
    LaunchMSIE();
  }
  // The palette is never out of reach: the global key from any window, and a second
  // start of the program, bring it forward.
  tray_->GrabGlobalKey();
  program_.platform.instance.on_show_request = [this] { tray_->BringBack(); };
  // The focus off the location box; the pointer that start-up set goes back to normal.
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::Load", cmdHelp().SetFocus());
  desktop.SetBusyPointer(false);
}

void PaletteWindow::Form_QueryUnload() {
  // Whatever the reason for the unload; it is never cancelled.
  tray_->RemoveTrayIcon();
}

void PaletteWindow::cmdHelp_Click() {
  app::BusyPointer busy(program_.desktop);
  help_->OpenHelpWindow();
}

void PaletteWindow::SetToolTips(std::int16_t on) {
  if (on != -1 && on != 0) return;
  for (int index = 1; index <= static_cast<int>(kToolbarRows.size()); ++index) {
    auto button = Toolbar1().Button(index);
    if (!button) continue;
    const ToolbarRow& row = kToolbarRows[static_cast<std::size_t>(index - 1)];
    (*button)->SetToolTipText(on == -1 ? std::string(row.tip) : "");
  }
}

void PaletteWindow::Unload() {
  // The query-unload first; then the window stops ticking and goes from the screen. The
  // palette object itself is released with the program, once this handler has returned.
  Form_QueryUnload();
  window_->on_query_unload = nullptr;
  unloaded_ = true;
  Timer2().SetEnabled(false);
  Timer3().SetEnabled(false);
  window_->Hide();
}

void PaletteWindow::OptionsLink::ApplyMenuOn(std::int16_t value) {
  palette_.browser().ApplyMenuOn(value);
}

void PaletteWindow::OptionsLink::ApplyMenuFull(std::int16_t value) {
  palette_.browser().ApplyMenuFull(value);
}

void PaletteWindow::OptionsLink::SetMaxCaption(const std::string& caption) {
  app::SetMaxCaption(palette_.cmdMax(), caption);
}

void PaletteWindow::OptionsLink::SetHoverTips(std::int16_t on) {
  // Off: the timer stops and the tip window goes before the toolbar's texts.
  palette_.Timer2().SetEnabled(on != 0);
  if (on == 0) palette_.tips().DestroyTipWindow();
  palette_.SetToolTips(on);
}

void PaletteWindow::OptionsLink::SetButtonSize(std::int16_t size) {
  palette_.SetButtonSize(size);
}

platform::Status PaletteWindow::OptionsLink::RestoreToolbar() {
  return palette_.Toolbar1().RestoreToolbar(kToolbarSaveKey1, kToolbarSaveKey2, kToolbarSaveKey3);
}

}  // namespace jorv::palette
