#include "app/splash_window.h"

#include <string>
#include <string_view>

#include "app/window_utils.h"

namespace jorv::app {

namespace {
constexpr std::string_view kPanelCaption = " Loading JORV for MSIE  ";

platform::WindowForm SplashForm() {
  platform::WindowForm form;
  form.name = "frmSplash";
  form.kind = platform::WindowKind::kBorderless;
  form.show_in_taskbar = false;
  // No caption shows, but the window manager still knows the window by a title: the
  // panel's words, not the toolkit's default (the program's name), so that the palette,
  // shown while this window still is, is not taken for a second window of one name
  // ("JORV <2>").
  form.caption = kPanelCaption.substr(1, kPanelCaption.find_last_not_of(' '));
  form.place = {0, 0, 3615, 495};
  form.accessible_name = "JORV";
  platform::ControlForm panel =
      platform::MakeControl("label1", platform::ControlKind::kLabel, {0, 0, 3615, 495},
                            std::string(kPanelCaption), platform::Arial(14.25f, true, true));
  panel.align = platform::Align::kCenter;
  form.controls.push_back(panel);
  return form;
}
}  // namespace

SplashWindow::SplashWindow(Session& session)
    : session_(session),
      window_(session.desktop.CreateWindow(SplashForm())),
      label1_(window_->GetLabel("label1")) {
  auto& panel = label1_;
  // The panel at the window's corner, and the window sized to it: without a border the
  // window is then exactly the panel.
  panel.Move(0, 0, panel.Width(), panel.Height());
  const platform::Rect place = window_->Place();
  window_->Move(place.left, place.top, place.width, panel.Height());
  window_->Move(place.left, place.top, panel.Width(), panel.Height());
  CenterForm(session.desktop, *window_);
}

void SplashWindow::Show() {
  window_->Show();
  window_->PaintNow();
}

}  // namespace jorv::app
