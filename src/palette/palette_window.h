// The palette window frmMain: the program's main window, a small always-on-top tool
// window with the toolbar, the caption buttons, the location box and the status line.
//
// The palette owns the rooms it uses — browser control, the tray, the hover tips, the
// options dialog and the help windows — and hands each only the controls it needs; the
// handlers of controls whose work belongs to a room pass the event on to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/session.h"
#include "browser/browser_control.h"
#include "help/help_window.h"
#include "options/options_dialog.h"
#include "palette/palette_commands.h"
#include "platform/window.h"
#include "tips/hover_tips.h"
#include "tray/tray.h"

namespace jorv::palette {

// NOLINTBEGIN(readability-identifier-naming)
class PaletteWindow {
 public:
  // Builds the window and its controls, hidden, and wires their events.
  explicit PaletteWindow(app::Session& session);
  ~PaletteWindow();
  PaletteWindow(const PaletteWindow&) = delete;
  PaletteWindow& operator=(const PaletteWindow&) = delete;

  // The palette load: options, layout, place and display, then the launch by option
  // (palette_window.cpp).
  void Load();

  // --- the window and its controls ---
  platform::Window& window() { return *window_; }
  platform::Toolbar& Toolbar1() { return controls_.Toolbar1; }
  platform::ToolbarButton& msieButton() { return controls_.msie; }  // stays down while it runs
  platform::ComboBox& txtLocation() { return controls_.txtLocation; }
  platform::TextBox& lblStatus() { return controls_.lblStatus; }
  platform::PictureBox& pichook() { return controls_.pichook; }
  platform::PushButton& cmdMin() { return controls_.cmdMin; }
  platform::PushButton& cmdMax() { return controls_.cmdMax; }
  platform::PushButton& cmdExit() { return controls_.cmdExit; }
  platform::PushButton& cmdHelp() { return controls_.cmdHelp; }
  platform::PushButton& cmdSetup() { return controls_.cmdSetup; }
  platform::PopupMenu& mnuPOP() { return controls_.mnuPOP; }
  platform::MenuItem& mnuMSIE() { return controls_.mnuMSIE; }
  platform::Timer& Timer2();  // hover tips, 1000 ms
  platform::Timer& Timer3();  // browser poll, 200 ms
  // With each poll tick: what the settings store has to tell the user (it could not be
  // read, or settings will not be saved) goes once into the status display, without
  // stopping anything; the browser's next status text replaces it.
  void TellSettingsNotice();

  // --- the rooms the palette uses ---
  browser::BrowserControl& browser() { return *browser_; }
  tray::Tray& tray() { return *tray_; }
  tips::HoverTips& tips() { return *tips_; }
  options::Options& options() { return *options_; }
  help::HelpWindows& help() { return *help_; }

  // --- data of the palette ---
  bool NarrowForm = false;
  // LastURL and LastStatus are browser().LastURL and browser().LastStatus; TrayIcon,
  // InTrayEvent and TrayMessage are tray()'s, LastHoverHwnd is tips()'.

  // --- public operations ---
  void LaunchMSIE() { browser_->LaunchMSIE(); }
  void SetToolTips(std::int16_t on);  // palette_window.cpp
  void cmdMax_Click() { browser_->cmdMax_Click(); }
  void cmdExit_Click();  // palette_commands.cpp

  // Layout (palette_layout.cpp).
  void CountVisibleButtons();
  void SizeToolbar();
  void ChooseLayout(const std::string& LayoutName, std::int16_t PlaceControls);
  void LayoutPalette(const std::string& LayoutName, std::int16_t PlaceControls);
  void SetButtonSize(std::int16_t size);

  // Handlers whose work belongs to a room.
  void cmdMin_Click() { tray_->cmdMin_Click(); }
  void Timer2_Timer() { tips_->Timer2_Timer(); }
  void cmdSetup_Click() { options_->cmdSetup_Click(); }
  void cmdHelp_Click();  // palette_window.cpp

  // Events of the toolbar (palette_layout.cpp).
  void Toolbar1_Change();
  void Toolbar1_MouseDown(int button, int shift, float x, float y);
  void Toolbar1_KeyDown(int key_code, int shift);

  // Commands (palette_commands.cpp). A toolbar button runs its row's command within the
  // busy pointer, a popup item its row's command without it.
  void Toolbar1_ButtonClick(platform::ToolbarButton& button);
  void PopupItem_Click(const PopupRow& item);
  void txtLocation_GotFocus();
  void txtLocation_LostFocus();
  void txtLocation_DblClick();
  void txtLocation_Click();
  void txtLocation_KeyDown(int key_code, int shift);

  // Query-unload: runs before the window goes, for whatever reason (palette_window.cpp).
  void Form_QueryUnload();

 private:
  // The one dispatch of the toolbar's and the popup's commands; the first failure ends
  // the command and is handed back.
  platform::Status RunCommand(PaletteCommand command);
  // The shrink button and "Grow" (palette_layout.cpp).
  platform::Status ShrinkCommand();
  platform::Status GrowCommand();
  // The toolbar's MSIE command: launch (or keep pressed), then bring a running browser
  // forward.
  platform::Status MsieCommand();
  platform::Status MsieLaunchOrKeepPressed();
  platform::Status MsieBringToFront();
  platform::Status NavigateToLocation();
  // The end of an exit: query-unload, then the window stops ticking and disappears.
  void Unload();

  // The controls the palette's code uses, found once when the window is built: a name
  // the form lacks fails there, on every start, not on the path that first uses it.
  struct Controls {
    platform::Toolbar& Toolbar1;
    platform::ToolbarButton& msie;
    platform::ComboBox& txtLocation;
    platform::TextBox& lblStatus;
    platform::PictureBox& pichook;
    platform::PushButton& cmdMin;
    platform::PushButton& cmdMax;
    platform::PushButton& cmdExit;
    platform::PushButton& cmdHelp;
    platform::PushButton& cmdSetup;
    platform::PopupMenu& mnuPOP;
    platform::MenuItem& mnuMSIE;
    static Controls Of(platform::Window& window);
  };

  // What the options dialog changes on the palette.
  class OptionsLink : public options::PaletteLink {
   public:
    explicit OptionsLink(PaletteWindow& palette) : palette_(palette) {}
    void ApplyMenuOn(std::int16_t value) override;
    void ApplyMenuFull(std::int16_t value) override;
    void SetMaxCaption(const std::string& caption) override;
    void SetHoverTips(std::int16_t on) override;
    void SetButtonSize(std::int16_t size) override;
    platform::Status RestoreToolbar() override;

   private:
    PaletteWindow& palette_;
  };

  app::Session& program_;
  std::unique_ptr<platform::Window> window_;
  Controls controls_;
  OptionsLink options_link_{*this};
  std::unique_ptr<browser::BrowserControl> browser_;
  std::unique_ptr<tips::HoverTips> tips_;
  std::unique_ptr<tray::Tray> tray_;
  std::unique_ptr<help::HelpWindows> help_;
  std::unique_ptr<options::Options> options_;
  platform::Timer* timer2_ = nullptr;
  platform::Timer* timer3_ = nullptr;
  bool unloaded_ = false;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::palette
