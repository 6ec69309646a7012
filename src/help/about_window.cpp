#include "help/about_window.h"

#include "app/steps.h"
#include "app/window_utils.h"

namespace jorv::help {

const char* const kContactText =
    "Questions, ideas and reports of trouble are welcome through the place you "
    "obtained this program from.";
const char* const kNoticeText =
    "This program is provided as it is, without warranty of any kind. You use it at "
    "your own risk.";

namespace {
constexpr platform::Colour kTitleBlue = 0x00C00000;  // red 0, green 0, blue 192
constexpr platform::Colour kBlack = 0x00000000;
}  // namespace

platform::WindowForm AboutForm() {
  platform::WindowForm w;
  w.name = "frmAbout";
  w.kind = platform::WindowKind::kFixedSingle;
  w.owner = "frmMain";  // kept above the palette
  w.close_button = "cmdClose";
  w.place = {0, 0, 5625, 5235};
  w.font = platform::Arial(9.75f);
  w.show_in_taskbar = false;
  w.accessible_name = "About JORV";

  using platform::ControlKind;
  using platform::MakeControl;
  // At 5640 the picture is wider than the window's 5625 and reaches down to 3000, so the
  // background takes clicks only below that, between the other controls.
  platform::ControlForm picture = MakeControl("Image1", ControlKind::kImage, {0, 0, 5640, 3000});
  picture.accessible_name = "JORV";
  w.controls.push_back(picture);

  platform::ControlForm title =
      MakeControl("lblAbout1", ControlKind::kLabel, {120, 3270, 3060, 375}, "JORV for MSIE",
                  platform::Arial(18, true, true));
  title.transparent = true;
  title.fore = kTitleBlue;
  title.align = platform::Align::kCenter;
  w.controls.push_back(title);

  platform::ControlForm ok = MakeControl("cmdClose", ControlKind::kPushButton,
                                         {3885, 3120, 1290, 690}, "&OK", platform::Arial(11.25f));
  ok.default_button = true;
  ok.cancel_button = true;
  w.controls.push_back(ok);

  platform::ControlForm info =
      MakeControl("txtInfo", ControlKind::kTextBox, {645, 3930, 4305, 570}, kContactText, w.font);
  info.multiline = true;
  info.read_only = true;
  info.accessible_name = "Contact";
  w.controls.push_back(info);

  platform::ControlForm notice =
      MakeControl("lblCopyright", ControlKind::kLabel, {165, 4590, 5430, 480}, kNoticeText, w.font);
  notice.transparent = true;
  notice.fore = kBlack;
  notice.auto_size = true;
  notice.word_wrap = true;
  w.controls.push_back(notice);
  return w;
}

AboutWindow::AboutWindow(app::Session& session, std::unique_ptr<AboutWindow>& slot)
    : session_(session),
      slot_(slot),
      window_(session.desktop.CreateWindow(AboutForm())),
      controls_(Controls::Of(*window_)) {
  controls_.cmdClose.on_click = [this] { cmdClose_Click(); };
  controls_.Image1.on_click = [this] { cmdClose_Click(); };
  window_->on_click = [this] { cmdClose_Click(); };
  controls_.lblAbout1.on_click = [this] { Label_Click(); };
  controls_.lblCopyright.on_click = [this] { Label_Click(); };
  app::CenterForm(session.desktop, *window_);
  controls_.Image1.SetPicture(kLogoPicture);
  Show();
}

void AboutWindow::Show() {
  app::SetTopmost(session_.desktop, *window_, true);
  // The help window's button that opened it keeps neither the activation nor the keys.
  static_cast<void>(session_.desktop.BringToFront(window_->Handle()));
  app::Absorb(session_.platform.diagnostics, "AboutWindow::Show", controls_.cmdClose.SetFocus());
}

// The two labels share a type, so the compiler would not catch them swapped: the order here must
// match the struct's.
AboutWindow::Controls AboutWindow::Controls::Of(platform::Window& window) {
  return Controls{window.GetButton("cmdClose"), window.GetImage("Image1"),
                  window.GetLabel("lblAbout1"), window.GetLabel("lblCopyright")};
}

void AboutWindow::cmdClose_Click() {
  // Destroys this window: nothing may touch it afterwards.
  slot_.reset();
}

void AboutWindow::Label_Click() {
  window_->Hide();
}

}  // namespace jorv::help
