// The real browser under test: a webshell process started over the private channel,
// on the offscreen platform or on the test desktop's X server.
#pragma once

#include <memory>

#include "browser_harness.h"
#include "platform/channel/channel_automation.h"
#include "platform/qt/x11_calls.h"
#include "shared/private_home.h"
#include "shared/x_view.h"

namespace jorv::testing {

enum class Screen { kOffscreen, kX11 };

// The options a webshell of the tests starts with: its home is the one given, never the
// user's.
channel::ChannelOptions WebshellOptions(Screen screen, const PrivateHome& home);

class WebshellHarness final : public BrowserHarness {
 public:
  // Starts a webshell in the home given (a new one of its own when none is), in the C
  // locale unless the environment entries given (each in place of the options' own of
  // that name, a later one in place of an earlier) say otherwise; nothing if it does not start (a
  // test failure) or if kX11 is asked for where there is no X display with a window manager (not a
  // failure).
  static std::unique_ptr<WebshellHarness> Start(Screen screen,
                                                std::shared_ptr<PrivateHome> home = nullptr,
                                                const std::vector<std::string>& environment = {});
  ~WebshellHarness() override;

  platform::AutomationObject& object() override { return *object_; }
  channel::ChannelObject& channel() { return *object_; }
  // Drops the object, as the palette does, and hands back the process id.
  pid_t Drop();

  Pages pages() const override;
  std::string DoneText() const override { return "Done"; }
  bool RunUntil(const std::function<bool()>& done) override;
  std::optional<bool> Shown(std::string_view property) override;
  bool ShowMaximized() override;
  std::optional<OnScreen> WindowOnScreen() override;
  std::optional<bool> HeldFullScreen() override;
  bool LeaveFullScreenByWindowManager() override;
  bool HoverFirstLink() override;
  bool PointerToTheCorner() override;
  bool CoverThePointer() override { return desktop_ && desktop_->CoverPointer() != 0; }
  std::optional<bool> AltAOpensFavorites() override;
  void Kill() override { object_->KillProcess(); }
  bool CrashPage() override { return KillPageProcesses(object_->pid()); }
  bool Freeze() override;
  bool BlockUserInterface(std::chrono::milliseconds how_long) override;

  XView* desktop() { return desktop_.get(); }
  const std::shared_ptr<PrivateHome>& home() const { return home_; }
  // The window's place once it is viewable on the X desktop.
  std::optional<ScreenRect> ViewableWindow();

 private:
  WebshellHarness(std::shared_ptr<PrivateHome> home, std::unique_ptr<channel::ChannelObject> object,
                  std::unique_ptr<XView> desktop, std::unique_ptr<qt::XCalls> calls)
      : home_(std::move(home)),
        object_(std::move(object)),
        desktop_(std::move(desktop)),
        calls_(std::move(calls)) {}
  std::optional<std::uint32_t> Hwnd();

  std::shared_ptr<PrivateHome> home_;  // outlives the browser that uses it
  std::unique_ptr<channel::ChannelObject> object_;
  std::unique_ptr<XView> desktop_;
  std::unique_ptr<qt::XCalls> calls_;  // the program's own calls on foreign windows
};

// The two webshell entries of the conformance suite. The X11 one is skipped where there
// is no display with a window manager.
BrowserEntry WebshellOffscreenEntry();
BrowserEntry WebshellX11Entry();

}  // namespace jorv::testing
