// The about window frmAbout: the logo, the title, a contact text and a notice. Opened
// by the help window's "&About"; "&OK", the picture and the background close it, the
// title and notice labels only hide it.
#pragma once

#include <memory>

#include "app/session.h"
#include "platform/window.h"

namespace jorv::help {

// The picture shown in Image1 (src/help/resources/logo.svg).
inline constexpr const char* kLogoPicture = "logo";
extern const char* const kContactText;
extern const char* const kNoticeText;

// NOLINTBEGIN(readability-identifier-naming)
class AboutWindow {
 public:
  // Creation: centred, the logo in place, shown as Show() shows it. `slot` holds the
  // window; closing it empties the slot.
  AboutWindow(app::Session& session, std::unique_ptr<AboutWindow>& slot);
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  platform::Window& window() { return *window_; }

  // Shows the window topmost, active, with the keyboard on "&OK": a screen reader reads
  // the window as it opens, and Enter closes it.
  void Show();

  // "&OK", a click on the picture or on the background: destroys the window.
  void cmdClose_Click();
  // A click on the title or the notice: hides the window, which stays.
  void Label_Click();

 private:
  // The controls the window's code uses, found once when the window is built.
  struct Controls {
    platform::PushButton& cmdClose;
    platform::ImageBox& Image1;
    platform::Label& lblAbout1;
    platform::Label& lblCopyright;
    static Controls Of(platform::Window& window);
  };

  app::Session& session_;
  std::unique_ptr<AboutWindow>& slot_;
  std::unique_ptr<platform::Window> window_;
  Controls controls_;
};
// NOLINTEND(readability-identifier-naming)

platform::WindowForm AboutForm();

}  // namespace jorv::help
