// What webshell does beyond the shared contract: its side of the channel, its life when
// the palette lets go, and the window members that need a real window manager.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/channel/codec.h"
#include "shared/page_server.h"
#include "shared/private_home.h"
#include "shared/x_view.h"
#include "webshell_harness.h"

namespace jorv::testing {
namespace {

using namespace std::chrono_literals;
using channel::Bytes;
using platform::Value;

// Waits for the browser to end and be reaped (by the channel, which watches its
// browsers); true if it did.
bool Exits(pid_t pid, std::chrono::milliseconds within = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

Bytes Frame(Bytes payload) {
  const auto size = static_cast<std::uint32_t>(payload.size());
  Bytes frame{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
              static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

TEST(WebshellChannelTest, AMalformedFrameIsAnsweredWithAnErrorAndServingGoesOn) {
  auto browser = WebshellHarness::Start(Screen::kOffscreen);
  ASSERT_NE(browser, nullptr);
  const struct {
    const char* what;
    Bytes payload;
  } frames[] = {
      {"other version", {9, 1, 1, 0, 0, 0, 1, 0, 0, 0, 'x'}},
      {"the version before", {1, 1, 1, 0, 0, 0, 4, 0, 0, 0, 'h', 'w', 'n', 'd'}},
      {"unknown kind", {channel::kProtocolVersion, 0x44, 1, 0, 0, 0}},
      {"member cut short", {channel::kProtocolVersion, 1, 1, 0, 0, 0, 40, 0, 0, 0, 'h', 'w'}},
      {"bad boolean",
       {channel::kProtocolVersion, 2, 1, 0, 0, 0, 7, 0, 0, 0, 'V', 'i', 's', 'i', 'b', 'l', 'e', 1,
        9}},
      {"trailing bytes",
       {channel::kProtocolVersion, 1, 1, 0, 0, 0, 4, 0, 0, 0, 'h', 'w', 'n', 'd', 0}},
  };
  for (const auto& frame : frames) {
    auto answer = browser->channel().ExchangeRaw(Frame(frame.payload));
    ASSERT_TRUE(answer.ok()) << frame.what << ": " << answer.error().message;
    ASSERT_FALSE(answer->ok()) << frame.what;
    EXPECT_NE(std::get<platform::Error>(answer->outcome).message.find("malformed frame"),
              std::string::npos)
        << frame.what;
    EXPECT_TRUE(browser->object().Get("LocationURL").ok()) << "still serving after " << frame.what;
  }
}

// A descriptor that is no channel (900: none is open that high) ends webshell at once,
// and it says why.
TEST(WebshellChannelTest, ADescriptorThatIsNoChannelEndsItSayingWhy) {
  const PrivateHome home;
  ASSERT_TRUE(home.ok());
  const std::string command =
      "env " + home.ShellWords() +
      "QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "
      "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu "
      "ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 timeout 60 '" JORV_WEBSHELL_PROGRAM
      "' --automation-fd=900 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  char chunk[512];
  while (const std::size_t n = fread(chunk, 1, sizeof chunk, out))
    said.append(chunk, n);
  const int status = pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 124) << "ended by the timeout";
  EXPECT_NE(said.find("webshell: the automation channel: fcntl"), std::string::npos) << said;
}

TEST(WebshellChannelTest, ALengthOutOfBoundsEndsTheChannelAndAHiddenBrowser) {
  auto browser = WebshellHarness::Start(Screen::kOffscreen);
  ASSERT_NE(browser, nullptr);
  auto answer = browser->channel().ExchangeRaw(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 1});
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_FALSE(answer->ok());
  // The browser closes its end right after that answer: from then on every get fails.
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (browser->object().Get("LocationURL").ok() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(browser->object().Get("LocationURL").ok()) << "a second after the channel broke";
  EXPECT_TRUE(Exits(browser->Drop()));
}

// The channel has a thread of its own, but a window that no longer runs is still
// noticed: the beats stop, the palette takes the browser for hung within its silence
// limit, and it stays so once the window runs again.
TEST(WebshellChannelTest, AWindowBlockedPastTheSilenceLimitIsTakenForHung) {
  auto browser = WebshellHarness::Start(Screen::kOffscreen);
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->BlockUserInterface(5s));
  const auto blocked = std::chrono::steady_clock::now();
  while (browser->object().Get("LocationURL").ok()) {
    ASSERT_LT(std::chrono::steady_clock::now() - blocked,
              std::chrono::milliseconds(channel::kSilenceLimitMs + 1500))
        << "still taken for running";
    std::this_thread::sleep_for(200ms);  // the poll's pace
  }
  EXPECT_EQ(browser->channel().state(), channel::ChannelObject::State::kHung);
  std::this_thread::sleep_for(5s - (std::chrono::steady_clock::now() - blocked) + 500ms);
  EXPECT_FALSE(browser->object().Set("StatusBar", false).ok()) << "once the window runs again";
}

// A browser started ahead is the one the next start hands over, configured only then;
// the start after that is a new browser, and one started ahead that has died meanwhile
// is replaced.
TEST(WebshellLifeTest, ABrowserStartedAheadIsHandedToTheNextStartOnly) {
  const PrivateHome home;
  ASSERT_TRUE(home.ok());
  channel::ChannelAutomation automation(WebshellOptions(Screen::kOffscreen, home));
  ASSERT_TRUE(automation.Prepare("internetexplorer.application").ok());
  const pid_t ahead = automation.PreparedPid();
  ASSERT_GT(ahead, 0);
  EXPECT_TRUE(automation.Prepare(platform::kBrowserClassName).ok());
  EXPECT_EQ(automation.PreparedPid(), ahead) << "one at most waits";
  auto first = automation.StartBrowser();
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ((*first)->pid(), ahead);
  EXPECT_EQ((*first)->Get("Visible").value(), Value{false}) << "out of sight until shown";
  EXPECT_EQ(automation.PreparedPid(), 0);
  auto second = automation.StartBrowser();
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_NE((*second)->pid(), ahead);

  ASSERT_TRUE(automation.Prepare(platform::kBrowserClassName).ok());
  const pid_t died = automation.PreparedPid();
  ASSERT_GT(died, 0);
  ASSERT_EQ(kill(died, SIGKILL), 0);
  ASSERT_TRUE(Exits(died));
  auto third = automation.StartBrowser();
  ASSERT_TRUE(third.ok()) << third.error().message;
  EXPECT_NE((*third)->pid(), died);
  EXPECT_TRUE((*third)->Get("LocationURL").ok());
  for (auto* object : {&first, &second, &third})
    (**object)->KillProcess();
}

TEST(WebshellLifeTest, QuitEndsTheProcess) {
  auto browser = WebshellHarness::Start(Screen::kOffscreen);
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->object().Set("Visible", true).ok());
  ASSERT_TRUE(browser->object().Call("Quit", {}).ok());
  EXPECT_TRUE(Exits(browser->channel().pid()));
}

TEST(WebshellLifeTest, DroppedHiddenBrowserExitsAndDroppedVisibleOneStaysOpen) {
  auto hidden = WebshellHarness::Start(Screen::kOffscreen);
  auto shown = WebshellHarness::Start(Screen::kOffscreen);
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->object().Set("Visible", true).ok());
  const pid_t hidden_pid = hidden->Drop();
  const pid_t shown_pid = shown->Drop();
  EXPECT_TRUE(Exits(hidden_pid));
  EXPECT_FALSE(Exits(shown_pid, 2s)) << "a visible browser is the user's now";
  kill(shown_pid, SIGKILL);
  EXPECT_TRUE(Exits(shown_pid));
}

// ----- The user's browsing, kept in the folders of the browser's home -----

bool Navigate(platform::AutomationObject& browser, const std::string& url) {
  const Value address{url};
  return browser.Call("Navigate", std::span(&address, 1)).ok();
}

// The permission bits of a file or folder; -1 when it is not there.
int Mode(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A login (a cookie for the session and one for a day) and what a page keeps in its local
// storage outlive the browser: the next webshell in the same home sends both cookies and
// finds the storage. Both live in folders of the user's alone.
TEST(WebshellProfileTest, LoginsAndLocalStorageOutliveTheBrowser) {
  PageServer server;
  ASSERT_TRUE(server.Listening());
  const auto home = std::make_shared<PrivateHome>();
  const std::string page = server.Url("remember.html");
  {
    auto first = WebshellHarness::Start(Screen::kOffscreen, home);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Navigate(first->object(), page));
    ASSERT_TRUE(first->RunUntil([&] { return server.Typed() == "none"; })) << server.Typed();
    EXPECT_EQ(server.Header("remember.html", "Cookie"), "") << "a new home has no cookies";
    ASSERT_TRUE(first->object().Call("Quit", {}).ok());
    ASSERT_TRUE(Exits(first->channel().pid()));
  }
  auto second = WebshellHarness::Start(Screen::kOffscreen, home);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(Navigate(second->object(), page));
  EXPECT_TRUE(second->RunUntil([&] { return server.Typed() == "stored"; })) << server.Typed();
  const std::string cookies = server.Header("remember.html", "Cookie");
  EXPECT_NE(cookies.find("session=signed-in"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("day=kept"), std::string::npos) << cookies;
  for (const char* folder :
       {"/data/JORV/webshell/profile", "/cache/JORV/webshell/profile", "/data/JORV", "/cache/JORV"})
    EXPECT_EQ(Mode(home->path() + folder), 0700) << folder;
}

// One webshell at a time has the profile. A second one in the same home, while the first
// runs, browses in memory: it finds none of the first one's logins, keeps none of its
// own, and its window's title says so. The first goes on with its logins.
TEST(WebshellProfileTest, ASecondWebshellOnAProfileInUseKeepsNothingAndSaysSo) {
  if (!XView::Open()) GTEST_SKIP() << "no X display with a window manager";
  PageServer server;
  ASSERT_TRUE(server.Listening());
  const auto home = std::make_shared<PrivateHome>();
  const std::string page = server.Url("remember.html");
  auto first = WebshellHarness::Start(Screen::kX11, home);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Navigate(first->object(), page));
  ASSERT_TRUE(first->RunUntil([&] { return server.Typed() == "none"; })) << server.Typed();

  auto second = WebshellHarness::Start(Screen::kX11, home);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->object().Set("Visible", true).ok());
  ASSERT_TRUE(second->ViewableWindow().has_value());
  const auto hwnd =
      static_cast<std::uint32_t>(std::get<std::int32_t>(second->object().Get("hwnd").value()));
  EXPECT_TRUE(second->RunUntil([&] {
    return second->desktop()->Title(hwnd).find("private") != std::string::npos;
  })) << second->desktop()->Title(hwnd);
  ASSERT_TRUE(Navigate(second->object(), page));
  ASSERT_TRUE(second->RunUntil([&] { return server.Hits("typed") == 2; }));
  EXPECT_EQ(server.Typed(), "none") << "the first one's local storage";
  EXPECT_EQ(server.Header("remember.html", "Cookie"), "") << "the first one's logins";

  ASSERT_TRUE(Navigate(first->object(), server.Url("remember.html")));
  EXPECT_TRUE(first->RunUntil([&] { return server.Hits("remember.html") == 3; }));
  EXPECT_NE(server.Header("remember.html", "Cookie").find("session=signed-in"), std::string::npos);
}

// ----- The user's languages -----

// Pages are asked for in the user's languages, from the locale or the LANGUAGE list, and
// webshell's menus and the toolkit's standard buttons speak the first of them that has
// a translation.
TEST(WebshellLanguageTest, PagesMenusAndDialogsComeInTheUsersLanguage) {
  PageServer server;
  ASSERT_TRUE(server.Listening());
  const struct {
    const char* what;
    std::vector<std::string> environment;
    const char* accept_language;
    const char* menus;
    const char* buttons;
  } cases[] = {
      {"German locale",
       {"LANG=de_DE.UTF-8"},
       "de-DE,de;q=0.9",
       "|&Datei|A&nsicht|F&avoriten|&Hilfe",
       "|OK|Abbrechen"},
      {"LANGUAGE before the locale",
       {"LANG=en_US.UTF-8", "LANGUAGE=de_AT:de"},
       "de-AT,de;q=0.9",
       "|&Datei|A&nsicht|F&avoriten|&Hilfe",
       "|OK|Abbrechen"},
      {"the C locale",
       {"LANG=C.UTF-8"},
       "en-US,en;q=0.9",
       "|&File|&View|F&avorites|&Help",
       "|OK|Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only what the case sets speaks for the user: the rest of the locale is cleared.
    std::vector<std::string> environment = {"LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    auto browser = WebshellHarness::Start(Screen::kOffscreen, nullptr, environment);
    ASSERT_NE(browser, nullptr);
    const int before = server.Hits("one.html");
    ASSERT_TRUE(Navigate(browser->object(), server.Url("one.html")));
    ASSERT_TRUE(browser->RunUntil([&] { return server.Hits("one.html") > before; }));
    EXPECT_EQ(server.Header("one.html", "Accept-Language"), c.accept_language);
    EXPECT_EQ(browser->object().Get("TestMenuTitles").value(), Value{std::string(c.menus)});
    EXPECT_EQ(browser->object().Get("TestStandardButtons").value(), Value{std::string(c.buttons)});
  }
}

// ----- The window members, on the test desktop's X server and window manager -----

class WebshellWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XView::Open()) GTEST_SKIP() << "no X display with a window manager";
    browser_ = WebshellHarness::Start(Screen::kX11);
    ASSERT_NE(browser_, nullptr);
  }
  platform::AutomationObject& b() { return browser_->object(); }
  std::uint32_t Hwnd() {
    return static_cast<std::uint32_t>(std::get<std::int32_t>(b().Get("hwnd").value()));
  }
  std::unique_ptr<WebshellHarness> browser_;
};

TEST_F(WebshellWindowTest, HwndIsTheTopLevelWindowTheUserSees) {
  ASSERT_TRUE(b().Call("GoHome", {}).ok());
  ASSERT_TRUE(b().Set("Visible", true).ok());
  ASSERT_TRUE(browser_->ViewableWindow().has_value());
  EXPECT_TRUE(browser_->RunUntil([&] {
    return browser_->desktop()->Name(Hwnd()).find("webshell") != std::string::npos;
  })) << browser_->desktop()->Name(Hwnd());
  // It has an icon of its own for the task bar and the window list, in the usual sizes.
  const std::vector<int> icons = browser_->desktop()->IconSizes(Hwnd());
  for (int size : {16, 32, 48})
    EXPECT_NE(std::find(icons.begin(), icons.end(), size), icons.end()) << size << " pixels";
  ASSERT_TRUE(b().Set("Visible", false).ok());
  EXPECT_TRUE(browser_->RunUntil([&] { return !browser_->desktop()->ViewablePlace(Hwnd()); }));
}

TEST_F(WebshellWindowTest, FullScreenCoversTheScreenAndLeavesIt) {
  ASSERT_TRUE(b().Set("FullScreen", std::string("-1")).ok());  // set while hidden
  ASSERT_TRUE(b().Set("Visible", true).ok());
  XView& desktop = *browser_->desktop();
  const ScreenRect screen = desktop.Screen();
  EXPECT_TRUE(browser_->RunUntil([&] {
    const auto place = desktop.ViewablePlace(Hwnd());
    return desktop.HasState(Hwnd(), "_NET_WM_STATE_FULLSCREEN") && place &&
           place->width == screen.width && place->height == screen.height;
  }));
  // Out of it, the window is maximised, with the window manager's caption bar above it.
  ASSERT_TRUE(b().Set("FullScreen", std::int16_t{0}).ok());
  EXPECT_TRUE(browser_->RunUntil([&] {
    const auto place = desktop.ViewablePlace(Hwnd());
    return !desktop.HasState(Hwnd(), "_NET_WM_STATE_FULLSCREEN") &&
           desktop.HasState(Hwnd(), "_NET_WM_STATE_MAXIMIZED_VERT") &&
           desktop.HasState(Hwnd(), "_NET_WM_STATE_MAXIMIZED_HORZ") && place &&
           place->height < screen.height;
  }));
}

}  // namespace
}  // namespace jorv::testing
