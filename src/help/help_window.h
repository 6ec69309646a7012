// The help window frmHelpTxt: the user guide in a large read-only text box, the
// program's version, and the way to the about window.
#pragma once

#include <cstdint>
#include <memory>

#include "app/session.h"
#include "help/about_window.h"
#include "platform/window.h"

namespace jorv::help {

inline constexpr const char* kVersion = "1.1.9";

// Height of the button row above the text box, and the distance of the "E&XIT" button's
// left edge from the right edge: 63 and 86 client pixels at 96 dpi. Kept in twips, as
// the buttons are, so that at any other resolution the row still clears "&About" and
// the version, and "E&XIT" still ends inside the window (as pixels, at 120 dpi the text
// box covered half the row and "E&XIT" ran 9 pixels past the right edge).
inline constexpr float kButtonRowTwips = 63 * 15;
inline constexpr float kExitFromRightTwips = 86 * 15;

// Part of the screen the window takes when it is created.
inline constexpr float kScreenShare = 0.8f;

class HelpWindows;

// NOLINTBEGIN(readability-identifier-naming)
class HelpWindow {
 public:
  // Creation: 80 % of the screen, centred, the version shown. Hidden until shown.
  HelpWindow(app::Session& session, HelpWindows& owner);
  // However the window goes, no resize rule runs for it any more.
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  platform::Window& window() { return *window_; }
  platform::TextBox& txtHelp() { return controls_.txtHelp; }

  // "&Help with JORV": the guide into the text box, which takes the focus.
  void Command1_Click();
  // "&About": the about window, created when none exists, shown again when hidden.
  void Command5_Click();
  // "E&XIT", and Esc in the text box: destroys the window.
  void Command3_Click();
  void txtHelp_KeyDown(int key_code, int shift);
  // Fits the text box and the "E&XIT" button to the client area.
  void Form_Resize();

  // -1 from just before the window is destroyed; the resize rule then does nothing.
  std::int16_t Closing = 0;

 private:
  // The controls the window's code uses, found once when the window is built: a name the
  // form lacks fails there, not on the path that first uses it.
  struct Controls {
    platform::PushButton& Command1;
    platform::PushButton& Command5;
    platform::PushButton& Command3;
    platform::Label& lblVersion;
    platform::TextBox& txtHelp;
    platform::TextBox& txtHelpOrig;
    static Controls Of(platform::Window& window);
  };

  app::Session& session_;
  HelpWindows& owner_;
  std::unique_ptr<platform::Window> window_;
  Controls controls_;
};

// The help room: the help window and the about window, each from its first use until it
// is closed.
class HelpWindows {
 public:
  explicit HelpWindows(app::Session& session) : session_(session) {}
  // The about window goes before the help window that opened it.
  ~HelpWindows();
  HelpWindows(const HelpWindows&) = delete;
  HelpWindows& operator=(const HelpWindows&) = delete;

  // Opens the help window, creating it when it does not exist, shows it topmost, sets
  // the guide again and gives the text box the focus. The busy pointer is the caller's.
  void OpenHelpWindow();

  std::unique_ptr<HelpWindow> frmHelpTxt;
  std::unique_ptr<AboutWindow> frmAbout;

 private:
  app::Session& session_;
};
// NOLINTEND(readability-identifier-naming)

platform::WindowForm HelpForm();

}  // namespace jorv::help
