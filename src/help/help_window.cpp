#include "help/help_window.h"

#include <algorithm>
#include <cmath>

#include "app/steps.h"
#include "app/window_utils.h"
#include "help/help_text.h"

namespace jorv::help {

namespace {

constexpr int kEscape = 27;
constexpr platform::Colour kVersionBlue = 0x00800000;       // red 0, green 0, blue 128
constexpr platform::Colour kDesignTextColour = 0x00404000;  // red 0, green 64, blue 64
constexpr platform::Colour kHelpTextRed = 0x00000080;       // red 128, green 0, blue 0

platform::ControlForm Button(const char* name, platform::Rect place, const char* caption) {
  return platform::MakeControl(name, platform::ControlKind::kPushButton, place, caption);
}

platform::ControlForm TextBox(const char* name, platform::Rect place) {
  platform::ControlForm box = platform::MakeControl(name, platform::ControlKind::kTextBox, place);
  box.multiline = true;
  return box;
}

}  // namespace

platform::WindowForm HelpForm() {
  platform::WindowForm w;
  w.name = "frmHelpTxt";
  w.kind = platform::WindowKind::kSizable;
  w.owner = "frmMain";  // kept above the palette
  w.close_button = "Command3";
  w.caption = "Help for JORV";
  w.place = {0, 0, 8835, 6030};
  w.show_in_taskbar = false;
  w.has_icon = true;

  w.controls.push_back(Button("Command1", {75, 60, 1470, 495}, "&Help with JORV"));
  w.controls.push_back(Button("Command5", {75, 600, 960, 285}, "&About"));
  w.controls.push_back(Button("Command3", {7605, 60, 1140, 705}, "E&XIT"));

  platform::ControlForm version;
  version.name = "lblVersion";
  version.kind = platform::ControlKind::kLabel;
  version.place = {3405, 615, 1095, 270};
  version.fore = kVersionBlue;
  version.align = platform::Align::kCenter;
  version.auto_size = true;
  version.font = {"Arial", 12.0f, true, true};
  w.controls.push_back(version);

  platform::ControlForm text = TextBox("txtHelp", {30, 930, 6705, 5010});
  text.read_only = true;
  text.vertical_scroll = true;
  text.font = {"Arial", 9.75f, false, false};
  text.fore = kDesignTextColour;
  text.accessible_name = "Help text";
  w.controls.push_back(text);

  platform::ControlForm original = TextBox("txtHelpOrig", {795, 1635, 1425, 675});
  original.visible = false;
  original.caption = HelpText();
  original.accessible_name = "Help text";
  w.controls.push_back(original);
  return w;
}

HelpWindow::HelpWindow(app::Session& session, HelpWindows& owner)
    : session_(session),
      owner_(owner),
      window_(session.desktop.CreateWindow(HelpForm())),
      controls_(Controls::Of(*window_)) {
  platform::Desktop& desktop = session.desktop;
  window_->on_resize = [this] { Form_Resize(); };
  controls_.Command1.on_click = [this] { Command1_Click(); };
  controls_.Command5.on_click = [this] { Command5_Click(); };
  controls_.Command3.on_click = [this] { Command3_Click(); };
  txtHelp().on_key_down = [this](int key_code, int shift) { txtHelp_KeyDown(key_code, shift); };
  // A share of the screen, centred.
  const platform::Rect place = window_->Place();
  window_->Move(place.left, place.top, kScreenShare * desktop.ScreenWidth(),
                kScreenShare * desktop.ScreenHeight());
  app::CenterForm(desktop, *window_);
  controls_.lblVersion.SetCaption(std::string("Version ") + kVersion);
  // The normal pointer again: the palette's help command shows the hourglass while the
  // window is built.
  desktop.SetBusyPointer(false);
}

HelpWindow::Controls HelpWindow::Controls::Of(platform::Window& window) {
  return Controls{window.GetButton("Command1"), window.GetButton("Command5"),
                  window.GetButton("Command3"), window.GetLabel("lblVersion"),
                  window.GetTextBox("txtHelp"), window.GetTextBox("txtHelpOrig")};
}

HelpWindow::~HelpWindow() {
  Closing = -1;
  window_->on_resize = nullptr;
}

void HelpWindow::Command1_Click() {
  auto& text = txtHelp();
  text.SetText(controls_.txtHelpOrig.Text());
  text.SetForeColour(kHelpTextRed);
  app::Absorb(session_.platform.diagnostics, "HelpWindow::Command1_Click", text.SetFocus());
}

void HelpWindow::Command5_Click() {
  // Creating the about window shows it; a shown one stays as it is. One that a click on
  // a label hid is shown again, where it was: left hidden it could not be seen again
  // for the rest of the run.
  if (!owner_.frmAbout) {
    owner_.frmAbout = std::make_unique<AboutWindow>(session_, owner_.frmAbout);
  } else if (!owner_.frmAbout->window().Visible()) {
    owner_.frmAbout->Show();
  }
}

void HelpWindow::Command3_Click() {
  Closing = -1;
  // Destroys this window: nothing may touch it afterwards.
  owner_.frmHelpTxt.reset();
}

void HelpWindow::txtHelp_KeyDown(int key_code, int /*shift*/) {
  if (key_code == kEscape) Command3_Click();
}

void HelpWindow::Form_Resize() {
  if (Closing == -1) return;
  const platform::Desktop& desktop = session_.desktop;
  const float tppx = desktop.TwipsPerPixelX();
  const float tppy = desktop.TwipsPerPixelY();
  const float client_width = window_->ClientWidth() / tppx;
  const float client_height = window_->ClientHeight() / tppy;
  // Whole pixels, as the toolkit places controls.
  const float row = std::round(kButtonRowTwips / tppy);
  // The box hides its side borders outside the client area and fills what lies below
  // the button row; a client area lower than the row leaves it zero high.
  const float text_height = std::max(0.0f, client_height - row);
  txtHelp().Move(-1 * tppx, row * tppy, (client_width + 2) * tppx, text_height * tppy);
  // The exit button moves with the right edge; a window narrower than the distance
  // pushes it out left.
  auto& exit = controls_.Command3;
  exit.Move((client_width - std::round(kExitFromRightTwips / tppx)) * tppx, exit.Top(),
            exit.Width(), exit.Height());
}

HelpWindows::~HelpWindows() {
  frmAbout.reset();
  frmHelpTxt.reset();
}

void HelpWindows::OpenHelpWindow() {
  if (!frmHelpTxt) frmHelpTxt = std::make_unique<HelpWindow>(session_, *this);
  HelpWindow& help = *frmHelpTxt;
  app::SetTopmost(session_.desktop, help.window(), true);
  help.Command1_Click();
  app::Absorb(session_.platform.diagnostics, "OpenHelpWindow", help.txtHelp().SetFocus());
}

}  // namespace jorv::help
