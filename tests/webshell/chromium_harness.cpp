#include "chromium_harness.h"

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace jorv::testing {

using namespace std::chrono_literals;

namespace {

// The home page's first link fills most of the page, so the middle of the window lies
// on it.
constexpr const char* kHomePage =
    "<!doctype html><title>Home</title><body style='margin:0'>"
    "<a href='first.html' style='display:block;height:80vh'>First</a>"
    "<a href='second.html'>Second</a>";

// The temporary stream closes at the end of the statement, so the page is written out before the
// browser is started on it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

}  // namespace

chromium::ChromiumOptions ChromiumTestOptions(const std::filesystem::path& profile,
                                              const std::string& home_page) {
  chromium::ChromiumOptions options;
  options.user_data_dir = profile.string();
  options.home_page = home_page;
  // Setting the variable to anything, even to nothing, turns the browser's output on.
  options.browser_output = std::getenv("JORV_DEBUG") != nullptr;
  options.arguments = {"--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--password-store=basic"};
  return options;
}

// A null result without a recorded failure means the machine lacks Chromium or a usable X display.
// Trouble after that point, with the folder or the browser's start, is also recorded as a test
// failure.
std::unique_ptr<ChromiumHarness> ChromiumHarness::Start() {
  if (chromium::FindChromium().empty()) return nullptr;
  auto desktop = XView::Open();
  if (!desktop) return nullptr;
  auto calls = qt::XCalls::Open();
  if (!calls) return nullptr;
  std::string pattern = (std::filesystem::temp_directory_path() / "jorv-chromium.XXXXXX").string();
  // mkdtemp replaces the six X's in place, so from here on pattern holds the real folder name.
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no scratch folder";
    return nullptr;
  }
  // Made before the pages and the browser, so that a failed start below still removes the folder
  // through the destructor, which allows for object_ being null.
  std::unique_ptr<ChromiumHarness> harness(
      new ChromiumHarness(pattern, std::move(desktop), std::move(calls)));
  WriteFile(harness->scratch_ / "home.html", kHomePage);
  WriteFile(harness->scratch_ / "first.html", "<!doctype html><title>First</title>First");
  WriteFile(harness->scratch_ / "second.html", "<!doctype html><title>Second</title>Second");
  chromium::ChromiumAutomation automation(
      ChromiumTestOptions(harness->scratch_ / "profile", harness->pages().home));
  auto object = automation.StartBrowser();
  if (!object) {
    ADD_FAILURE() << object.error().message;
    return nullptr;
  }
  harness->object_ = std::move(object).value();
  return harness;
}

ChromiumHarness::~ChromiumHarness() {
  // The browser goes before the folder because its profile lies inside. The error code overload
  // keeps a failed removal from throwing out of the destructor.
  if (object_) object_->KillProcess();
  object_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

Pages ChromiumHarness::pages() const {
  const std::string folder = "file://" + scratch_.string() + "/";
  return {folder + "home.html", folder + "first.html", folder + "second.html"};
}

bool ChromiumHarness::RunUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Asks before looking at the clock, so a condition that already holds returns without a sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::optional<std::uint32_t> ChromiumHarness::Hwnd() {
  auto hwnd = object_->Get("hwnd");
  if (!hwnd || !std::holds_alternative<std::int32_t>(*hwnd)) return std::nullopt;
  return static_cast<std::uint32_t>(std::get<std::int32_t>(*hwnd));
}

std::optional<bool> ChromiumHarness::Shown(std::string_view property) {
  const auto window = Hwnd();
  if (!window) return std::nullopt;
  const auto sample = [&]() -> std::optional<bool> {
    if (property == "Visible") return desktop_->ViewablePlace(*window).has_value();
    // What a hidden window would be once shown, Chromium does not say.
    if (property == "FullScreen" && desktop_->ViewablePlace(*window))
      return desktop_->HasState(*window, "_NET_WM_STATE_FULLSCREEN");
    return std::nullopt;  // no bars to look at
  };
  // The window manager answers in its own time: what holds for a while counts.
  auto last = sample();
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  // Four repeats in a row end the wait, and a change starts the count again. Samples of false,
  // false, then true five times count 1, 0, 1, 2, 3, 4 and return true after six waits, about 300
  // ms. If it never steadies, the last sample is returned after 3 s.
  for (int steady = 0; steady < 4 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
    const auto next = sample();
    steady = next == last ? steady + 1 : 0;
    last = next;
  }
  return last;
}

// True says only that the request was made; WindowOnScreen shows what came of it.
bool ChromiumHarness::ShowMaximized() {
  const auto window = Hwnd();
  if (!window) return false;
  calls_->Show(*window, true, true);
  return true;
}

std::optional<OnScreen> ChromiumHarness::WindowOnScreen() {
  const auto window = Hwnd();
  if (!window) return std::nullopt;
  return desktop_->Settled(*window);
}

std::optional<bool> ChromiumHarness::HeldFullScreen() {
  const auto window = Hwnd();
  if (!desktop_ || !window || !desktop_->ViewablePlace(*window)) return std::nullopt;
  return desktop_->HasState(*window, "_NET_WM_STATE_FULLSCREEN");
}

bool ChromiumHarness::LeaveFullScreenByWindowManager() {
  const auto window = Hwnd();
  if (!window) return false;
  // Goes through the window manager and not the automation object, so the browser has to notice
  // the change by itself.
  calls_->SetState(*window, false, "_NET_WM_STATE_FULLSCREEN");
  return true;
}

bool ChromiumHarness::PointerToTheCorner() {
  if (!desktop_) return false;
  desktop_->MovePointer(0, 0);
  return true;
}

bool ChromiumHarness::HoverFirstLink() {
  if (!object_->Set("Visible", true)) return false;
  const auto window = Hwnd();
  if (!window) return false;
  // Where the window manager has put the window once it holds still: Chromium moves a
  // window it shows from minimised after it is first viewable.
  std::optional<OnScreen> settled;
  if (!RunUntil([&] { return (settled = desktop_->Settled(*window)).has_value(); })) return false;
  // A client area at 100,50 of 800 by 600 puts the target at 500,350.
  const ScreenRect place = settled->client;
  const int x = place.x + place.width / 2;
  const int y = place.y + place.height / 2;
  // Two moves, first 20 pixels off and then onto the link, so that the page sees motion even if
  // the pointer already rested on the target.
  desktop_->MovePointer(x - 20, y - 20);
  std::this_thread::sleep_for(50ms);
  desktop_->MovePointer(x, y);
  return true;
}

bool ChromiumHarness::Freeze() {
  // SIGSTOP cannot be caught or ignored. It stops only the process with this pid, which stays
  // alive but answers nothing.
  return kill(object_->pid(), SIGSTOP) == 0;
}

// The page's own thread, kept busy by a script: the browser process still answers.
bool ChromiumHarness::BlockUserInterface(std::chrono::milliseconds how_long) {
  // The braces keep end local to the block, so the script can run again in the same page without
  // declaring it twice.
  return object_
      ->EvaluateInPage("{ const end = Date.now() + " + std::to_string(how_long.count()) +
                       "; while (Date.now() < end) {} }")
      .ok();
}

BrowserEntry ChromiumEntry() {
  // The browser starts when make is called, not when the entry is built, and make can return null.
  return {"Chromium", [] { return ChromiumHarness::Start(); }};
}

}  // namespace jorv::testing
