#include "webshell_harness.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <thread>

#include "shared/browser_sanitizer.h"

namespace jorv::testing {

using platform::Value;

using namespace std::chrono_literals;

channel::ChannelOptions WebshellOptions(Screen screen, const PrivateHome& home) {
  channel::ChannelOptions options;
  options.program = JORV_WEBSHELL_PROGRAM;
  options.environment = home.Environment();
  options.environment.insert(
      options.environment.end(),
      {
          screen == Screen::kOffscreen ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb",
          // Its texts in English, whatever the developer's locale.
          "LC_ALL=C.UTF-8",
          "LANGUAGE=",
          "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu",
          "JORV_WEBSHELL_TEST_HOOKS=1",
          "ASAN_OPTIONS=" + BrowserSanitizerOptions(),
      });
  // On X the page is drawn through GL, as webshell does on a machine with a graphics
  // card (without one it draws in software, as the journeys see it): that path replaces
  // the browser's native window once, which the window's state must survive. The
  // offscreen screen has no GL.
  if (screen == Screen::kOffscreen)
    options.environment.emplace_back("QT_QUICK_BACKEND=software");
  else
    options.environment.emplace_back("QT_XCB_GL_INTEGRATION=xcb_glx");
  return options;
}

std::unique_ptr<WebshellHarness> WebshellHarness::Start(
    Screen screen, std::shared_ptr<PrivateHome> home, const std::vector<std::string>& environment) {
  std::unique_ptr<XView> desktop;
  std::unique_ptr<qt::XCalls> calls;
  if (screen == Screen::kX11) {
    desktop = XView::Open();
    if (!desktop) return nullptr;  // not available here: the caller skips
    calls = qt::XCalls::Open();
    if (!calls) return nullptr;
  }
  if (!home) home = std::make_shared<PrivateHome>();
  if (!home->ok()) {
    ADD_FAILURE() << "no temporary home for the browser";
    return nullptr;
  }
  channel::ChannelOptions options = WebshellOptions(screen, *home);
  // An entry given replaces the options' own of that name.
  for (const std::string& entry : environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(options.environment, [&](const std::string& e) { return e.starts_with(name); });
    options.environment.push_back(entry);
  }
  channel::ChannelAutomation automation(options);
  auto object = automation.StartBrowser();
  if (!object) {
    ADD_FAILURE() << object.error().message;
    return nullptr;
  }
  return std::unique_ptr<WebshellHarness>(new WebshellHarness(
      std::move(home), std::move(object).value(), std::move(desktop), std::move(calls)));
}

WebshellHarness::~WebshellHarness() {
  if (object_) object_->KillProcess();
}

pid_t WebshellHarness::Drop() {
  const pid_t pid = object_->pid();
  object_.reset();
  return pid;
}

Pages WebshellHarness::pages() const {
  return {"qrc:/pages/home.html", "qrc:/pages/guide.html", "qrc:/pages/about.html"};
}

bool WebshellHarness::RunUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::optional<bool> WebshellHarness::Shown(std::string_view property) {
  auto value = object_->Get("TestShown" + std::string(property));
  if (!value) return std::nullopt;
  if (const bool* b = std::get_if<bool>(&*value)) return *b;
  return std::nullopt;
}

std::optional<std::uint32_t> WebshellHarness::Hwnd() {
  auto hwnd = object_->Get("hwnd");
  if (!hwnd || !std::holds_alternative<std::int32_t>(*hwnd)) return std::nullopt;
  return static_cast<std::uint32_t>(std::get<std::int32_t>(*hwnd));
}

bool WebshellHarness::ShowMaximized() {
  const auto window = Hwnd();
  if (!calls_ || !window) return false;
  // What QtDesktop::ShowMaximized does on a window not its own, the keeping of its own
  // windows above it aside.
  calls_->Show(*window, true, true);
  return true;
}

std::optional<OnScreen> WebshellHarness::WindowOnScreen() {
  const auto window = Hwnd();
  if (!desktop_ || !window) return std::nullopt;
  return desktop_->Settled(*window);
}

std::optional<ScreenRect> WebshellHarness::ViewableWindow() {
  if (!desktop_) return std::nullopt;
  auto hwnd = object_->Get("hwnd");
  if (!hwnd || !std::holds_alternative<std::int32_t>(*hwnd)) return std::nullopt;
  const auto window = static_cast<std::uint32_t>(std::get<std::int32_t>(*hwnd));
  std::optional<ScreenRect> place;
  RunUntil([&] { return (place = desktop_->ViewablePlace(window)).has_value(); });
  return place;
}

std::optional<bool> WebshellHarness::HeldFullScreen() {
  const auto window = Hwnd();
  if (!desktop_ || !window || !desktop_->ViewablePlace(*window)) return std::nullopt;
  return desktop_->HasState(*window, "_NET_WM_STATE_FULLSCREEN");
}

bool WebshellHarness::LeaveFullScreenByWindowManager() {
  const auto window = Hwnd();
  if (!calls_ || !window) return false;
  calls_->SetState(*window, false, "_NET_WM_STATE_FULLSCREEN");
  return true;
}

bool WebshellHarness::PointerToTheCorner() {
  if (!desktop_) return false;
  desktop_->MovePointer(0, 0);
  return true;
}

bool WebshellHarness::HoverFirstLink() {
  if (!desktop_) return false;
  if (!object_->Set("Visible", true)) return false;
  const auto place = ViewableWindow();
  if (!place) return false;
  // The home page's first link fills the upper half of the page, so the middle of the
  // window lies on it. Two moves make sure the page sees the pointer arrive.
  const int x = place->x + place->width / 2;
  const int y = place->y + place->height / 2;
  desktop_->MovePointer(x - 20, y - 20);
  std::this_thread::sleep_for(50ms);
  desktop_->MovePointer(x, y);
  return true;
}

std::optional<bool> WebshellHarness::AltAOpensFavorites() {
  if (!desktop_) return std::nullopt;
  const auto popup = [&] {
    auto title = object_->Get("TestActivePopup");
    return title ? std::get<std::string>(*title) : std::string("<failed>");
  };
  if (!object_->Set("Visible", true) || !ViewableWindow()) return false;
  auto hwnd = object_->Get("hwnd");
  if (!hwnd) return false;
  desktop_->Focus(static_cast<std::uint32_t>(std::get<std::int32_t>(*hwnd)));
  std::this_thread::sleep_for(100ms);
  desktop_->AltKey("a");
  // A menu opens within moments of the key; one that has not after a few seconds never
  // will.
  const auto deadline = std::chrono::steady_clock::now() + 4s;
  std::string opened;
  while ((opened = popup()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  if (opened.empty()) return false;
  desktop_->AltKey("Escape");  // Escape closes the menu; Alt is ignored by it
  RunUntil([&] { return popup().empty(); });
  return opened == "F&avorites";
}

bool WebshellHarness::Freeze() {
  return kill(object_->pid(), SIGSTOP) == 0;
}

bool WebshellHarness::BlockUserInterface(std::chrono::milliseconds how_long) {
  const Value ms{static_cast<std::int32_t>(how_long.count())};
  return object_->Call("TestBlockUi", std::span(&ms, 1)).ok();
}

BrowserEntry WebshellOffscreenEntry() {
  return {"WebshellOffscreen", [] { return WebshellHarness::Start(Screen::kOffscreen); }};
}

BrowserEntry WebshellX11Entry() {
  return {"WebshellX11", [] { return WebshellHarness::Start(Screen::kX11); }};
}

}  // namespace jorv::testing
