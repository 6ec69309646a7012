// The user's browser under test: Chromium steered over its DevTools pipe, on the test
// desktop's X server, with a scratch profile and pages of its own in a temporary folder.
#pragma once

#include <filesystem>
#include <memory>

#include "browser_harness.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/qt/x11_calls.h"
#include "shared/x_view.h"

namespace jorv::testing {

class ChromiumHarness final : public BrowserHarness {
 public:
  // Nothing where there is no X display with a window manager, or no Chromium (not a
  // failure); a test failure if Chromium is there and does not start.
  static std::unique_ptr<ChromiumHarness> Start();
  ~ChromiumHarness() override;

  platform::AutomationObject& object() override { return *object_; }
  chromium::ChromiumObject& chromium() { return *object_; }

  Pages pages() const override;
  std::string DoneText() const override { return "Done"; }
  const char* LacksBars() const override {
    return "Chromium's app window has no menu bar, toolbar or status bar (the members keep "
           "their value and change nothing)";
  }
  bool RunUntil(const std::function<bool()>& done) override;
  std::optional<bool> Shown(std::string_view property) override;
  bool ShowMaximized() override;
  std::optional<OnScreen> WindowOnScreen() override;
  std::optional<bool> HeldFullScreen() override;
  bool LeaveFullScreenByWindowManager() override;
  bool HoverFirstLink() override;
  bool PointerToTheCorner() override;
  bool CoverThePointer() override { return desktop_ && desktop_->CoverPointer() != 0; }
  std::optional<bool> AltAOpensFavorites() override { return std::nullopt; }
  void Kill() override { object_->KillProcess(); }
  bool CrashPage() override { return KillPageProcesses(object_->pid()); }
  bool Freeze() override;
  bool BlockUserInterface(std::chrono::milliseconds how_long) override;

 private:
  ChromiumHarness(std::filesystem::path scratch, std::unique_ptr<XView> desktop,
                  std::unique_ptr<qt::XCalls> calls)
      : scratch_(std::move(scratch)), desktop_(std::move(desktop)), calls_(std::move(calls)) {}
  std::optional<std::uint32_t> Hwnd();

  std::filesystem::path scratch_;  // the profile and the pages
  std::unique_ptr<XView> desktop_;
  std::unique_ptr<qt::XCalls> calls_;
  std::unique_ptr<chromium::ChromiumObject> object_;
};

// The options the tests start Chromium with: a scratch profile, quiet, no GPU.
chromium::ChromiumOptions ChromiumTestOptions(const std::filesystem::path& profile,
                                              const std::string& home_page);

BrowserEntry ChromiumEntry();

}  // namespace jorv::testing
