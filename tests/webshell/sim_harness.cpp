#include "sim_harness.h"

#include <cmath>

#include "platform/sim/sim_browser.h"
#include "platform/sim/sim_desktop.h"

namespace jorv::testing {
namespace {

class SimHarness final : public BrowserHarness {
 public:
  SimHarness()
      : browser_(std::make_shared<sim::SimBrowser>(desktop_)),
        object_(std::make_unique<sim::SimBrowserObject>(browser_)) {
    browser_->SetDoneText(DoneText());
  }

  platform::AutomationObject& object() override { return *object_; }
  Pages pages() const override {
    return {sim::SimBrowser::kDefaultHomePage, "http://jorv.test/first", "http://jorv.test/second"};
  }
  // What webshell shows once a page has loaded; the simulated browser is told to match.
  std::string DoneText() const override { return "Done"; }
  // Everything happens at once.
  bool RunUntil(const std::function<bool()>& done) override { return done(); }

  std::optional<bool> Shown(std::string_view property) override {
    if (property == "FullScreen") return browser_->FullScreenShown();
    if (property == "Toolbar") return browser_->ToolbarShown();
    if (property == "StatusBar") return browser_->StatusBarShown();
    if (property == "MenuBar") return browser_->MenuBarShown();
    if (property == "Visible") return browser_->WindowVisible();
    // An unknown name gets no answer, which differs from false: a known part that is not shown.
    return std::nullopt;
  }

  bool ShowMaximized() override { return desktop_.ShowMaximized(browser_->Hwnd()).ok(); }

  std::optional<OnScreen> WindowOnScreen() override {
    const sim::TopLevel* window = desktop_.Find(browser_->Hwnd());
    if (!window || !window->visible) return std::nullopt;
    // Rounds to the nearest pixel instead of cutting off: at 15 twips to the pixel, 1000 twips is
    // 66.67 and becomes 67.
    const auto x = [&](platform::Twips t) {
      return static_cast<int>(std::lround(t / desktop_.TwipsPerPixelX()));
    };
    const auto y = [&](platform::Twips t) {
      return static_cast<int>(std::lround(t / desktop_.TwipsPerPixelY()));
    };
    // A foreign window on the simulated desktop has no frame: its place is its client.
    return OnScreen{window->full_screen,
                    window->maximized,
                    {x(window->place.left), y(window->place.top), x(window->place.width),
                     y(window->place.height)},
                    {0, 0, desktop_.ScreenWidthPixels(), desktop_.ScreenHeightPixels()}};
  }

  std::optional<bool> HeldFullScreen() override {
    const sim::TopLevel* window = desktop_.Find(browser_->Hwnd());
    if (!window || !window->visible) return std::nullopt;
    return window->full_screen;
  }

  bool LeaveFullScreenByWindowManager() override {
    desktop_.SetFullScreen(browser_->Hwnd(), false);
    return true;
  }
  bool LoadsWebPages() const override { return false; }
  bool HoverFirstLink() override { return false; }  // it has no pages to point at
  bool PointerToTheCorner() override { return false; }
  bool CoverThePointer() override { return false; }

  std::optional<bool> AltAOpensFavorites() override {
    if (!object_->Set("Visible", true)) return false;
    const int before = browser_->FavouritesOpened();
    if (!desktop_.BringToFront(browser_->Hwnd())) return false;
    if (!desktop_.SendKeys("%a")) return false;
    return browser_->FavouritesOpened() > before;
  }

  void Kill() override { browser_->CloseByUser(); }
  bool BlockUserInterface(std::chrono::milliseconds) override { return false; }
  bool Freeze() override {
    browser_->Freeze();
    return true;
  }

 private:
  // Must stay declared before the browser, whose constructor takes it: members are built in this
  // order and destroyed in reverse.
  sim::SimDesktop desktop_;
  std::shared_ptr<sim::SimBrowser> browser_;
  std::unique_ptr<sim::SimBrowserObject> object_;
};

}  // namespace

BrowserEntry SimBrowserEntry() {
  return {"SimBrowser", [] { return std::make_unique<SimHarness>(); }};
}

}  // namespace jorv::testing
