// The user's journeys, end to end: the program steering the real webshell on the private
// X desktop, checked by what the user sees (window state, stacking, places, the palette's
// texts) and by what is stored.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_window.h"
#include "journey.h"
#include "options/options_dialog.h"
#include "platform/browser_members.h"
#include "platform/channel/protocol.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_toolbar.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/x11_calls.h"
#include "qt/text_fit.h"
#include "shared/page_processes.h"
#include "shared/process_table.h"

namespace jorv::testing {
namespace {

constexpr const char* kHome = "qrc:/pages/home.html";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// A poll tick is 200 ms; the bound for anything the poll shows, with room for a loaded
// machine.
constexpr int kWithinAPoll = 1500;

// True once the process has exited (a zombie not yet reaped counts as ended).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  if (!std::getline(stat, fields)) return true;
  const auto paren = fields.rfind(')');
  return paren == std::string::npos || fields.substr(paren + 2, 1) == "Z";
}

// The process and every process below it (a browser's engine processes), as the
// process table holds them now.
std::vector<pid_t> WithDescendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;  // parent -> child
  for (const auto& [pid, process] : ProcessTable())
    children.emplace(process.parent, pid);
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it)
      tree.push_back(it->second);
  }
  return tree;
}

// The browsers a journey that both take runs with: webshell, and the user's own Chromium
// chosen in the options (skipped where Chromium is not installed).
struct BrowserCase {
  const char* name;
  bool chromium;
  friend void PrintTo(const BrowserCase& browser, std::ostream* out) { *out << browser.name; }
};
const BrowserCase kBrowsers[] = {{"webshell", false}, {"Chromium", true}};

class Journeys : public Journey, public ::testing::WithParamInterface<BrowserCase> {
 protected:
  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A journey run once per browser is named after the browser.
    if (::testing::UnitTest::GetInstance()->current_test_info()->value_param() &&
        GetParam().chromium)
      UseChromium();
  }

  // The user's own Chromium in place of webshell: a scratch profile, the home page webshell
  // keeps (which the Chromium class takes for its own).
  void UseChromium() {
    if (!QFile::exists("/usr/bin/chromium") && !QFile::exists("/usr/bin/chromium-browser"))
      GTEST_SKIP() << "no Chromium here";
    chromium_ = true;
    profile_ = home().filePath("chromium-profile").toStdString();
    home_page_ = pages().Url("three.html");
    const QString folder = home().filePath("config/JORV/webshell");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::ofstream(folder.toStdString() + "/webshell.conf") << "HomePage=" << home_page_ << "\n";
  }
  // Starts the program with the options given, and the browser this journey runs with.
  bool StartBrowser(StoredOptions stored = {}) {
    if (chromium_) {
      stored.emplace_back("Browser", "Chromium");
      stored.emplace_back("ChromiumProfile", profile_.c_str());
    }
    return Start(stored);
  }
  // The page the browser opens first and Home goes back to.
  std::string HomePage() const { return chromium_ ? home_page_ : std::string(kHome); }
  const char* Who() const { return chromium_ ? "Chromium" : "webshell"; }
  // A screenshot's name, told apart by the browser.
  std::string Shot(const std::string& name) const { return chromium_ ? "chromium-" + name : name; }

  bool chromium_ = false;
  std::string profile_;
  std::string home_page_;

  // The user stops the browser (it stops answering) and clicks the exit at once, before
  // the poll can notice: with "exit both" the exit must end the browser and every
  // process of its engine, not leave a frozen window. Prints how long the palette stood
  // still in the click and how long until the last of the browser's processes ended.
  void ExitRightAfterTheBrowserStops(std::uint32_t browser, const char* who) {
    const pid_t pid = BrowserPid(browser);
    ASSERT_GT(pid, 0);
    const std::vector<pid_t> tree = WithDescendants(pid);
    kill(pid, SIGSTOP);
    QElapsedTimer timer;
    timer.start();
    Click(palette().cmdExit());
    const qint64 frozen = timer.elapsed();
    EXPECT_TRUE(Wait([&] { return program().Ended(); }, 10000)) << "the program did not end";
    const qint64 ended = timer.elapsed();
    const bool all_gone = Wait(
        [&] { return std::all_of(tree.begin(), tree.end(), [](pid_t p) { return Ended(p); }); },
        5000);
    std::string left;
    for (const pid_t p : tree)
      if (!Ended(p)) left += " " + std::to_string(p);
    EXPECT_TRUE(all_gone) << who << " processes left running after the exit:" << left << " of "
                          << tree.size();
    std::cout << who << " stopped, then exit: the palette stood still " << frozen
              << " ms, the program ended after " << ended << " ms, its " << tree.size()
              << " processes after " << timer.elapsed() << " ms\n";
    for (const pid_t p : tree) {  // nothing left behind for the next test, whatever happened
      kill(p, SIGKILL);
      kill(p, SIGCONT);
    }
  }

  // Launches with the MSIE button; the browser's window once it is on the screen.
  std::uint32_t LaunchByButton() {
    ClickToolbarButton("MSIE");
    // The pointer leaves the button for the caption bar, off the page, so the status
    // line shows the page's own messages (every corner of the screen lies on a link of
    // some page).
    PointerOnThePaletteCaption();
    return ShownBrowser();
  }
  std::uint32_t ShownBrowser() {
    std::uint32_t window = 0;
    if (!Wait([&] { return (window = BrowserWindow()) != 0 && Place(window).has_value(); }, 30000))
      ADD_FAILURE() << "no browser on the screen: launched " << state().Launched
                    << ", MSIE pressed " << MsiePressed() << ", object "
                    << state().Browser.HasObject() << ", window " << window;
    return window;
  }
  bool ShowsWholeScreen(std::uint32_t window) {
    const auto place = Place(window);
    return FullScreen(window) && place && place->x == 0 && place->y == 0 &&
           place->width == kScreenWidth && place->height == kScreenHeight;
  }
  // Whether the full-screen window lies above every panel of the session that it overlaps
  // (a window of the dock type, as panels, docks and bars are); the panels over it are
  // named otherwise. A Wayland session's own panels are none of the X server's windows.
  // The window manager restacks in its own time: the answer once it has held, or after 2 s.
  ::testing::AssertionResult AboveThePanels(std::uint32_t window) {
    std::string over;
    const bool above = Wait(
        [&] {
          const auto order = x().Stacking();
          const auto at = std::find(order.begin(), order.end(), window);
          const auto place = Place(window);
          if (at == order.end() || !place) {
            over = " (not shown)";
            return false;
          }
          over.clear();
          for (auto higher = std::next(at); higher != order.end(); ++higher) {
            if (x().WindowType(*higher) != "_NET_WM_WINDOW_TYPE_DOCK") continue;
            const auto panel = Place(*higher);
            if (panel && panel->x < place->x + place->width && place->x < panel->x + panel->width &&
                panel->y < place->y + place->height && place->y < panel->y + panel->height)
              over += " \"" + x().Title(*higher) + "\"";
          }
          return over.empty();
        },
        2000);
    if (above) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "panels over " << Who() << ":" << over;
  }
  bool Maximised(std::uint32_t window) {
    // A window manager with no maximised state (i3): the window fills the work area.
    if (!x().Supports("_NET_WM_STATE_MAXIMIZED_VERT")) {
      const auto on_screen = x().Settled(window);
      return on_screen && on_screen->maximized;
    }
    return x().HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           x().HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ") && !FullScreen(window);
  }
  std::string BrowserAt() {
    auto url = state().Browser.Get<platform::BrowserMemberId::kLocationURL>();
    return url ? *url : "<failed>";
  }
  // With the browser at two after one: the toolbar's Back, Forward, Reload and Home, each
  // checked where the browser then is (Reload by the page server's count of loads).
  void BackForwardReloadHome(const std::string& one, const std::string& two,
                             const std::string& home) {
    ClickToolbarButton("Back");
    EXPECT_TRUE(Wait([&] { return BrowserAt() == one; })) << BrowserAt();
    ClickToolbarButton("Forward");
    EXPECT_TRUE(Wait([&] { return BrowserAt() == two; })) << BrowserAt();
    const int loads = pages().Hits("two.html");
    ClickToolbarButton("Reload");
    EXPECT_TRUE(Wait([&] { return pages().Hits("two.html") == loads + 1; }))
        << "Reload did not load the page again";
    ClickToolbarButton("Home");
    EXPECT_TRUE(Wait([&] { return BrowserAt() == home; })) << BrowserAt();
  }
  bool HasFocus(platform::Control& control) {
    QWidget* widget = WidgetOf(control);
    return widget && widget->hasFocus();
  }
  // Clicks into the palette's control until its window holds the keyboard: a browser just
  // launched has asked the window manager to activate it, and the manager may grant that
  // after a click made at once (a hand is slower), taking the keys the test types next.
  bool ClickForKeys(platform::Control& control) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Click(control);
      Run(300);
      QWidget* widget = WidgetOf(control);
      if (widget && widget->window()->isActiveWindow() && widget->hasFocus()) return true;
    }
    return false;
  }
  // Which of the browser's bars the user sees: "menu bar, status bar, toolbar" as 0/1.
  std::string Bars() {
    std::string shown;
    for (const char* bar : {"MenuBar", "StatusBar", "Toolbar"}) {
      auto value = state().Browser.Get(std::string("TestShown") + bar);
      shown += !value ? "?" : std::get<bool>(*value) ? "1" : "0";
    }
    return shown;
  }
  static std::string Shown(bool menu_bar, bool status_bar) {
    return std::string(menu_bar ? "1" : "0") + (status_bar ? "1" : "0") + "0";
  }
  bool Gone() {
    return !state().Launched && !MsiePressed() && Location().empty() && Status().empty() &&
           palette().mnuMSIE().Enabled();
  }
  static std::string DescribePlace(const std::optional<PixelRect>& place) {
    if (!place) return "not on the screen";
    return std::to_string(place->width) + "x" + std::to_string(place->height) + "+" +
           std::to_string(place->x) + "+" + std::to_string(place->y);
  }
  // On two monitors the browser goes full screen on the palette's monitor: launched at
  // start-up, on the primary one the palette starts on, and, with the palette dragged to
  // the other monitor, on that one once the full-screen toggle has gone there and back.
  // Left alone, the window manager puts a browser wherever the pointer happens to be.
  void FullScreenOnThePalettesMonitor() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QRect other;
    for (const QScreen* screen : screens)
      if (screen != QGuiApplication::primaryScreen()) other = screen->geometry();
    const std::uint32_t browser = ShownBrowser();
    ASSERT_NE(browser, 0u);
    auto covers = [&](const QRect& monitor) {
      const auto place = Place(browser);
      return FullScreen(browser) && place && place->x == monitor.x() && place->y == monitor.y() &&
             place->width == monitor.width() && place->height == monitor.height();
    };
    EXPECT_TRUE(Wait([&] { return covers(primary); }))
        << "at the launch the browser is at " << DescribePlace(Place(browser))
        << ", the palette on the primary monitor at " << DescribePlace(Place(PaletteWindow()));
    Screenshot("full-screen-on-the-primary");

    auto& window = palette().window();
    window.Move(static_cast<float>(other.x() + 100) * 15, 150 * 15, window.Width(),
                window.Height());
    ASSERT_TRUE(Wait([&] {
      const auto p = Place(PaletteWindow());
      return p && other.contains(p->x, p->y);
    })) << "the palette did not move to the other monitor";
    Click(palette().cmdMax());
    ASSERT_TRUE(Wait([&] { return !FullScreen(browser); }));
    Click(palette().cmdMax());
    EXPECT_TRUE(Wait([&] { return covers(other); }))
        << "back in full screen the browser is at " << DescribePlace(Place(browser))
        << ", the palette on the other monitor at " << DescribePlace(Place(PaletteWindow()));
    EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
    Screenshot("full-screen-on-the-other");
  }
};

// Notes the program's windows as they are shown, by name.
class ShownWindows : public QObject {
 public:
  explicit ShownWindows(std::function<std::string(QWidget*)> name) : name_(std::move(name)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~ShownWindows() override { QApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget && widget->isWindow())
      if (std::string name = name_(widget); !name.empty()) shown.push_back(name);
    return false;
  }
  std::vector<std::string> shown;

 private:
  std::function<std::string(QWidget*)> name_;
};

TEST_F(Journeys, FirstStartShowsThePaletteCentredAndTopmostWithNoBrowser) {
  std::unique_ptr<ShownWindows> windows;
  ASSERT_TRUE(Start({}, [&] {
    windows = std::make_unique<ShownWindows>([this](QWidget* w) {
      const qt::QtWindow* window = platform().desktop().WindowOfWidget(w);
      return window ? window->Name() : std::string();
    });
  }));
  ASSERT_GE(windows->shown.size(), 2u);
  EXPECT_EQ(windows->shown[0], "frmSplash") << "the splash first";
  EXPECT_EQ(windows->shown[1], "frmMain") << "then the palette";
  const auto place = Place(PaletteWindow());
  ASSERT_TRUE(place);
  // Centred with its frame: the client area sits at most a frame's width off centre.
  EXPECT_NEAR(place->x + place->width / 2, kScreenWidth / 2, 4);
  EXPECT_NEAR(place->y + place->height / 2, kScreenHeight / 2, 12);
  EXPECT_TRUE(Wait([&] { return x().HasState(PaletteWindow(), "_NET_WM_STATE_ABOVE"); }));
  EXPECT_FALSE(state().Browser.HasObject());
  EXPECT_FALSE(MsiePressed());
  EXPECT_EQ(program().frmSplash, nullptr) << "the splash window is gone once the palette shows";
  Screenshot("first-start");
}

TEST_P(Journeys, TheMsieButtonShowsTheHomePageFullScreenUnderThePalette) {
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u) << "no " << Who() << " window appeared";
  EXPECT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }))
      << Who() << " is not full screen over the whole screen";
  EXPECT_TRUE(Wait([&] { return Location() == " " + HomePage(); }, 10000)) << Location();
  EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
  // The pointer is on the palette, off the page: no link of the page shows.
  EXPECT_TRUE(Wait([&] { return Status() == " Done"; }, 3000)) << Status();
  EXPECT_TRUE(MsiePressed());
  EXPECT_FALSE(palette().mnuMSIE().Enabled());
  Screenshot(Shot("msie-button"));
  // The palette above the full-screen page takes clicks.
  Click(palette().cmdHelp());
  EXPECT_TRUE(Wait([&] { return program().frmMain->help().frmHelpTxt != nullptr; }))
      << "the help did not open";
}

TEST_F(Journeys, LaunchAtStartUpShowsTheBrowserFullScreenWithoutAClick) {
  ASSERT_TRUE(Start({{"DefaultLaunch", "-1"}, {"ShowSplash", "0"}}));
  const std::uint32_t browser = ShownBrowser();
  ASSERT_NE(browser, 0u);
  EXPECT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }));
  EXPECT_TRUE(Wait([&] { return Location() == std::string(" ") + kHome; }, 10000)) << Location();
  EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
  EXPECT_TRUE(MsiePressed());
  EXPECT_TRUE(palette().mnuMSIE().Enabled()) << "a launch at start-up leaves the item enabled";
  // Whole in the frame this window manager draws, whatever frame the layout counted.
  EXPECT_EQ(CutControls(), "") << "cut by the frame";
}

TEST_F(Journeys, ATypedAddressNavigatesAndJoinsTheHistory) {
  ASSERT_TRUE(Start());
  ASSERT_NE(LaunchByButton(), 0u);
  ASSERT_TRUE(Wait([&] { return Location() == std::string(" ") + kHome; }, 10000));

  const std::string one = pages().Url("one.html");
  ASSERT_TRUE(ClickForKeys(palette().txtLocation()));
  Key("ctrl+a");
  Type(one);
  Key("Return");
  EXPECT_TRUE(Wait([&] { return BrowserAt() == one; })) << BrowserAt();
  EXPECT_TRUE(Wait([&] { return Location() == " " + one; }, kWithinAPoll)) << Location();
  EXPECT_TRUE(HasFocus(palette().cmdHelp()));
  auto& history = palette().txtLocation();
  ASSERT_GE(history.ListCount(), 2);
  EXPECT_EQ(history.ListItem(0), " " + one);
  EXPECT_EQ(history.ListItem(1), std::string(" ") + kHome);

  // The link under the pointer shows in the status line, once the page has loaded.
  ASSERT_TRUE(Wait([&] { return Status() == " Done"; })) << Status();
  const std::string link = " " + pages().Url("two.html");
  EXPECT_TRUE(Wait(
      [&] {
        static int step = 0;
        step = (step + 1) % 8;
        Shell("xdotool mousemove " + std::to_string(kScreenWidth / 2 + 10 * step) + " " +
              std::to_string(kScreenHeight / 4 + 5 * step));
        Run(100);
        return Status() == link;
      },
      8000))
      << Status();
  Screenshot("typed-address");

  // An older entry picked from the list navigates back to it.
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(history));
  ASSERT_NE(combo, nullptr);
  ClickAt(combo->mapToGlobal(QPoint(combo->width() - 8, combo->height() / 2)));
  ASSERT_TRUE(Wait([&] { return combo->view()->isVisible(); }, 3000)) << "the list did not open";
  QAbstractItemView* list = combo->view();
  ClickAt(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center()));
  EXPECT_TRUE(Wait([&] { return BrowserAt() == kHome; })) << BrowserAt();
}

TEST_F(Journeys, BackForwardStopHomeAndReloadDoWhatTheySay) {
  ASSERT_TRUE(Start());
  ASSERT_NE(LaunchByButton(), 0u);
  ASSERT_TRUE(Wait([&] { return BrowserAt() == kHome; }));
  const std::string one = pages().Url("one.html"), two = pages().Url("two.html");
  // Each page loaded before the next, so that each is a step of the history.
  ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(one).ok());
  ASSERT_TRUE(Wait([&] { return Location() == " " + one && Status() == " Done"; }))
      << Location() << " / " << Status() << " / " << BrowserAt();
  ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(two).ok());
  ASSERT_TRUE(Wait([&] { return Location() == " " + two && Status() == " Done"; }))
      << Location() << " / " << Status() << " / " << BrowserAt();

  BackForwardReloadHome(one, two, kHome);

  // Stop, while a page is still loading: the browser says it stopped. While it loads,
  // the status line names the page being opened, not the one being left, also when a
  // link on the page opens it.
  const std::string slow = pages().Url("slow.html"), to_slow = pages().Url("to-slow.html");
  ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(to_slow).ok());
  // Its own "Done", not the one of the page before, still there while the call is on
  // its way.
  ASSERT_TRUE(Wait([&] { return Location() == " " + to_slow && Status() == " Done"; }))
      << Location() << " / " << Status();
  ClickAt(QPoint(kScreenWidth / 2, kScreenHeight / 8));  // the page's link, above the palette
  ASSERT_TRUE(Wait([&] { return Status().find("Opening") != std::string::npos; }, 3000))
      << Status();
  Run(1000);
  EXPECT_EQ(Status().rfind(" Opening page " + slow + "...", 0), 0u) << Status();
  Screenshot("opening-page");
  ClickToolbarButton("Stop");
  EXPECT_TRUE(Wait([&] { return Status() == " Stopped"; }, kWithinAPoll)) << Status();

  // What the page writes to window.status reaches the status line.
  ASSERT_TRUE(
      state().Browser.Call<platform::BrowserMemberId::kNavigate>(pages().Url("status.html")).ok());
  EXPECT_TRUE(Wait([&] { return Status() == " Read me first"; })) << Status();
}

// The full-screen toggle with each pair of menu-bar options: full screen and maximised in
// turn, the bars the options ask for, the palette above the browser throughout.
TEST_F(Journeys, TheFullScreenToggleShowsTheBarsEachMenuOptionAsksFor) {
  struct Case {
    const char* menu_on;    // menu bar in the normal window
    const char* menu_full;  // menu bar in full screen
  } cases[] = {{"-1", "0"}, {"0", "0"}, {"-1", "-1"}, {"0", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("MenuOn ") + c.menu_on + ", MenuFull " + c.menu_full);
    ASSERT_TRUE(Start({{"MenuOn", c.menu_on}, {"MenuFull", c.menu_full}, {"ShowSplash", "0"}}));
    const std::uint32_t browser = LaunchByButton();
    ASSERT_NE(browser, 0u);
    const bool menu_on = std::string(c.menu_on) == "-1";
    const bool menu_full = std::string(c.menu_full) == "-1";
    // In the normal window the menu bar shows as the last set left it: the full-screen
    // option's sequence ends with it on, and the normal-window option only turns it on.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "after the launch" : "back in full screen");
      EXPECT_TRUE(Fills(browser, Fill::kMonitor));
      EXPECT_TRUE(AboveThePanels(browser));
      EXPECT_TRUE(Wait([&] { return Bars() == Shown(menu_full, false); })) << Bars();
      EXPECT_EQ(palette().cmdMax().Caption(), "v");
      // The window manager restacks in its own time after a launch or a change of mode.
      EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));

      Click(palette().cmdMax());
      EXPECT_TRUE(Fills(browser, Fill::kWorkArea));
      EXPECT_TRUE(Wait([&] { return Bars() == Shown(menu_on || menu_full, true); })) << Bars();
      EXPECT_EQ(palette().cmdMax().Caption(), "^");
      EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
      if (round == 0 && menu_on && !menu_full) Screenshot("normal-window");
      Click(palette().cmdMax());
    }
    EXPECT_TRUE(Fills(browser, Fill::kMonitor));
    if (menu_full) Screenshot("full-screen-with-menu-bar");
    Stop();
    if (const pid_t pid = BrowserPid(browser); pid > 0) kill(pid, SIGKILL);
    QFile::remove(home().filePath("settings.ini"));
  }
}

// A desktop without a notification area has nowhere to put the icon.
#define JORV_REQUIRE_TRAY()                                          \
  if (!QSystemTrayIcon::isSystemTrayAvailable())                     \
  GTEST_SKIP() << "this desktop shows no tray (no XEmbed tray owns " \
                  "_NET_SYSTEM_TRAY_S0, no StatusNotifierItem host)"

TEST_P(Journeys, MinimiseBothHidesThePairBehindOneIconAndAClickBringsThemBack) {
  JORV_REQUIRE_TRAY();
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }));
  const auto palette_place = Place(PaletteWindow());

  Click(palette().cmdMin());
  EXPECT_TRUE(Wait([&] { return !Place(PaletteWindow()) && !Place(browser); }))
      << "palette and " << Who() << " are not both hidden";
  // Hidden as a whole: the task bar does not offer the browser either.
  EXPECT_TRUE(Wait([&] { return !InTaskBar(browser); }, 3000)) << Who() << " is in the task bar";
  EXPECT_EQ(platform().tray().IconCount(), 1u);
  Screenshot(Shot("in-the-tray"));

  ASSERT_TRUE(ClickTrayIcon());
  EXPECT_TRUE(Wait([&] { return Place(PaletteWindow()).has_value(); }));
  EXPECT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }, kWithinAPoll + 2000))
      << Who() << " did not come back full screen";
  EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
  EXPECT_TRUE(AboveThePanels(browser));
  EXPECT_TRUE(InTaskBar(browser)) << Who() << " is not in the task bar again";
  EXPECT_EQ(platform().tray().IconCount(), 0u);
  const auto back = Place(PaletteWindow());
  ASSERT_TRUE(palette_place && back);
  EXPECT_EQ(back->x, palette_place->x);
  EXPECT_EQ(back->y, palette_place->y);
}

// The palette is never lost: wherever the pair is hidden (the tray, or the task bar on a
// desktop without one) the user gets it back, and the keyboard reaches the palette from
// the full-screen browser on every desktop.
class NeverLost : public Journeys {
 protected:
  void TearDown() override {
    Journeys::TearDown();
    EndOwnTray();
    if (!runtime_was_.empty()) setenv("XDG_RUNTIME_DIR", runtime_was_.c_str(), 1);
  }
  // The program's lock and socket in a runtime folder of the journey's own, where a jorv
  // started from here finds them.
  void UseAPrivateRuntimeFolder() {
    runtime_was_ = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    const std::string folder = home().filePath("runtime").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(folder), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner));
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    UseTheDefaultLock();
  }
  // A tray of the journey's own, on a desktop that has none.
  bool StartOwnTray() {
    own_tray_ = fork();
    if (own_tray_ == 0) {
      execlp("trayer", "trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
             "--width", "120", "--height", "24", static_cast<char*>(nullptr));
      _exit(127);
    }
    return own_tray_ > 0 && Wait([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
  }
  void EndOwnTray() {
    if (own_tray_ <= 0) return;
    kill(own_tray_, SIGTERM);
    waitpid(own_tray_, nullptr, 0);
    own_tray_ = 0;
  }
  std::string WindowType(std::uint32_t window) {
    return Shell("xprop -id " + std::to_string(window) + " _NET_WM_WINDOW_TYPE 2>/dev/null");
  }
  bool Active(std::uint32_t window) { return x().ActiveWindow() == window; }
  // On the screen for the user to see: mapped, and not minimised (a compositing window
  // manager keeps a minimised window mapped, for its previews).
  bool Seen(std::uint32_t window) {
    return Place(window).has_value() && !x().HasState(window, "_NET_WM_STATE_HIDDEN");
  }
  // Whether a task bar lists the window: an ordinary window that does not ask to be left
  // out (a utility or toolbar window is left out of them all).
  bool ListedInTaskBar(std::uint32_t window) {
    const std::string type = FirstWindowType(window);
    return InTaskBar(window) && (type.empty() || type == "_NET_WM_WINDOW_TYPE_NORMAL");
  }
  // The type the window manager goes by: the first of _NET_WM_WINDOW_TYPE (empty for none).
  std::string FirstWindowType(std::uint32_t window) {
    const std::string types = WindowType(window);
    const auto equals = types.find("= ");
    if (equals == std::string::npos) return {};
    const std::string first =
        types.substr(equals + 2, types.find_first_of(",\n", equals) - equals - 2);
    return first;
  }
  // The palette on the screen above the full-screen browser, holding the keyboard when the
  // user asked for it, the pair no longer hidden.
  void ExpectThePairBack(std::uint32_t browser, const char* how, bool keyboard = true) {
    EXPECT_TRUE(Wait([&] { return Seen(PaletteWindow()); })) << how;
    EXPECT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }, kWithinAPoll + 2000))
        << Who() << " did not come back full screen " << how;
    EXPECT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); })) << how;
    // While the palette holds the keyboard a window manager may keep its panels over the
    // page, as xfwm4 does for any full-screen window that has lost the keyboard.
    if (!keyboard) {
      EXPECT_TRUE(AboveThePanels(browser)) << how;
    } else {
      EXPECT_TRUE(Wait([&] { return Active(PaletteWindow()); }))
          << "no keyboard " << how << ": active " << x().ActiveWindow() << ", palette "
          << PaletteWindow() << ", " << Who() << " " << browser;
    }
    EXPECT_FALSE(state().InTray) << how;
    EXPECT_FALSE(ListedInTaskBar(PaletteWindow())) << "still in the task bar " << how;
    EXPECT_EQ(platform().tray().IconCount(), 0u) << how;
  }
  // "-": hidden in the tray, or in the task bar where there is none.
  void MinimiseThePair(std::uint32_t browser) {
    Click(palette().cmdMin());
    ASSERT_TRUE(Wait([&] { return !Seen(PaletteWindow()) && !Seen(browser); }))
        << "palette and " << Who() << " are not both hidden: the palette "
        << (Seen(PaletteWindow()) ? "shown" : "hidden") << ", " << Who() << " "
        << (Seen(browser) ? "shown" : "hidden") << ", in the tray " << state().InTray
        << ", in the task bar " << ListedInTaskBar(PaletteWindow()) << ", status \"" << Status()
        << "\"";
    ASSERT_TRUE(state().InTray);
  }
  // Runs jorv as the user starts it a second time; its exit status once it has ended.
  int SecondStart() {
    QProcess second;
    second.start(QStringLiteral(JORV_PROGRAM), {});
    if (!second.waitForStarted(5000)) return -1;
    if (!Wait([&] { return second.state() == QProcess::NotRunning; }, 15000)) {
      second.kill();
      second.waitForFinished(2000);
      return -2;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
  }

  pid_t own_tray_ = 0;
  std::string runtime_was_;
};

// From the full-screen browser Ctrl+Alt+J gives the palette the keyboard, and from the
// palette gives it back to the page; hidden in the tray or the task bar, the key brings
// the pair back.
TEST_P(NeverLost, TheGlobalKeyReachesThePaletteFromTheFullScreenPageAndGoesBack) {
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }));
  ASSERT_TRUE(Wait([&] { return Active(browser); })) << Who() << " never had the keyboard";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Key("ctrl+alt+j");
    EXPECT_TRUE(Wait([&] { return Active(PaletteWindow()); }, 3000))
        << "the key did not reach the palette; active " << x().ActiveWindow();
    // Typed keys reach the palette: the location box takes an address.
    EXPECT_TRUE(Wait(
        [&] { return QApplication::activeWindow() == WidgetOf(palette().cmdHelp())->window(); }));
    Screenshot(Shot("global-key-palette"));
    Key("ctrl+alt+j");
    EXPECT_TRUE(Wait([&] { return Active(browser); }, 3000)) << "the key did not go back";
    EXPECT_TRUE(ShowsWholeScreen(browser));
    EXPECT_TRUE(AboveThePanels(browser));
    EXPECT_TRUE(StackedAbove(PaletteWindow(), browser));
  }
  ASSERT_NO_FATAL_FAILURE(MinimiseThePair(browser));
  Key("ctrl+alt+j");
  ExpectThePairBack(browser, "by the key");
}

// With no tray, "-" minimises the palette to the task bar as an ordinary window (listed
// there and in the window switcher) and hides the browser; brought back from the task bar
// the palette is a tool window again, above the full-screen browser.
TEST_P(NeverLost, WithoutATrayMinimiseUsesTheTaskBarAndTheUserBringsThePairBack) {
  if (QSystemTrayIcon::isSystemTrayAvailable())
    GTEST_SKIP() << "this desktop has a tray (JORV_TRAY=none starts one without)";
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }));
  const std::string own_type = WindowType(PaletteWindow());
  ASSERT_FALSE(ListedInTaskBar(PaletteWindow())) << "the palette is in the task bar from the start";
  const auto palette_place = Place(PaletteWindow());

  ASSERT_NO_FATAL_FAILURE(MinimiseThePair(browser));
  EXPECT_TRUE(Wait([&] { return ListedInTaskBar(PaletteWindow()); }))
      << "the hidden palette is not in the task bar: " << FirstWindowType(PaletteWindow());
  EXPECT_TRUE(Wait([&] { return x().HasState(PaletteWindow(), "_NET_WM_STATE_HIDDEN"); }))
      << "not minimised";
  EXPECT_EQ(platform().tray().IconCount(), 0u);
  Run(1000);
  EXPECT_FALSE(Seen(browser)) << "the poll showed the browser of a hidden pair";
  Screenshot(Shot("in-the-task-bar"));

  // As a task bar's button, or the switcher, asks for it.
  platform().desktop().X()->Activate(PaletteWindow());
  ExpectThePairBack(browser, "from the task bar");
  EXPECT_FALSE(ListedInTaskBar(PaletteWindow())) << "the palette stayed in the task bar";
  EXPECT_EQ(WindowType(PaletteWindow()), own_type);
  const auto back = Place(PaletteWindow());
  ASSERT_TRUE(palette_place && back);
  EXPECT_EQ(back->x, palette_place->x);
  EXPECT_EQ(back->y, palette_place->y);
  Screenshot(Shot("back-from-the-task-bar"));
}

// A tray that ends while the pair is hidden in it gives both back.
TEST_P(NeverLost, ATrayThatEndsWhileThePairIsInItGivesThePairBack) {
  if (QSystemTrayIcon::isSystemTrayAvailable())
    GTEST_SKIP() << "this desktop's own tray cannot be ended here (JORV_TRAY=none)";
  if (Shell("command -v trayer").empty()) GTEST_SKIP() << "no trayer here";
  ASSERT_TRUE(StartOwnTray()) << "trayer did not come up";
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }));
  ASSERT_NO_FATAL_FAILURE(MinimiseThePair(browser));
  ASSERT_EQ(platform().tray().IconCount(), 1u) << "not in the tray";
  EndOwnTray();
  // As a click on the icon gives it back.
  ExpectThePairBack(browser, "after the tray ended", false);
  Screenshot(Shot("tray-ended"));
}

// A second start of jorv brings the first back, from the tray (or the task bar) and from
// behind the full-screen browser, and ends with status 0.
TEST_P(NeverLost, ASecondStartBringsTheFirstBackAndEnds) {
  ASSERT_NO_FATAL_FAILURE(UseAPrivateRuntimeFolder());
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return ShowsWholeScreen(browser); }));
  ASSERT_NO_FATAL_FAILURE(MinimiseThePair(browser));
  EXPECT_EQ(SecondStart(), 0);
  ExpectThePairBack(browser, "after a second start");

  // The browser holds the keyboard, the palette only above it.
  ClickToolbarButton("MSIE");
  ASSERT_TRUE(Wait([&] { return Active(browser); })) << Who() << " did not take the keyboard";
  EXPECT_EQ(SecondStart(), 0);
  EXPECT_TRUE(Wait([&] { return Active(PaletteWindow()); })) << "the palette did not come forward";
  EXPECT_TRUE(ShowsWholeScreen(browser));
}

INSTANTIATE_TEST_SUITE_P(, NeverLost, ::testing::ValuesIn(kBrowsers),
                         [](const ::testing::TestParamInfo<BrowserCase>& browser) {
                           return std::string(browser.param.name);
                         });

TEST_P(Journeys, ClosingTheBrowserRaisesTheMsieButtonAndASecondLaunchWorks) {
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return Location() == " " + HomePage(); })) << Location();
  const pid_t first = BrowserPid(browser);
  // As the user closes it: the window manager's close.
  Shell("wmctrl -i -c " + std::to_string(browser));
  // Chromium closes its window a while before its process ends.
  EXPECT_TRUE(Wait([&] { return Gone(); }, chromium_ ? 5000 : kWithinAPoll))
      << "the palette did not see it go";
  const std::uint32_t second = LaunchByButton();
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(Wait([&] { return BrowserPid(second) != first && MsiePressed(); }))
      << "no new " << Who();
}

// The process that draws the page crashes (here: it is killed): the status line says so
// in plain words, and the palette still steers the browser, home and to a typed address.
TEST_P(Journeys, ACrashedPageIsSaidInTheStatusLineAndThePaletteStillSteers) {
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  // A page has loaded: the status line says so, or names the link of the page that lies
  // under the pointer.
  const auto loaded = [&] {
    const std::string status = Status();
    return status == " Done" || status.rfind(" http:", 0) == 0 || status.rfind(" qrc:", 0) == 0;
  };
  ASSERT_TRUE(Wait([&] { return Location() == " " + HomePage() && loaded(); }))
      << Location() << " / " << Status();
  const pid_t pid = BrowserPid(browser);
  ASSERT_GT(pid, 0);
  const std::string said = std::string(" ") + platform::kPageCrashedStatus;
  ASSERT_TRUE(KillPageProcesses(pid)) << Who() << " has no page process";
  EXPECT_TRUE(Wait([&] { return Status() == said; }, 5000)) << Status();
  EXPECT_EQ(Location(), " " + HomePage());
  Screenshot(Shot("crashed-page"));
  ClickToolbarButton("Home");
  EXPECT_TRUE(Wait([&] { return BrowserAt() == HomePage() && loaded(); }))
      << BrowserAt() << " / " << Status();

  ASSERT_TRUE(KillPageProcesses(pid));
  EXPECT_TRUE(Wait([&] { return Status() == said; }, 5000)) << Status();
  const std::string one = pages().Url("one.html");
  ASSERT_TRUE(ClickForKeys(palette().txtLocation()));
  Key("ctrl+a");
  Type(one);
  Key("Return");
  EXPECT_TRUE(Wait([&] { return Location() == " " + one && loaded(); }))
      << Location() << " / " << Status();
}

// A page may make its status and its address as long as it likes: the palette goes on
// steering the browser and shows the start of each, cut to what the browser reports.
TEST_P(Journeys, APageWith2MBOfStatusAndAddressStaysSteered) {
  ASSERT_TRUE(StartBrowser());
  ASSERT_NE(LaunchByButton(), 0u);
  ASSERT_TRUE(Wait([&] { return Location() == " " + HomePage(); })) << Location();
  const std::string page = pages().Url("long.html");
  ASSERT_TRUE(ClickForKeys(palette().txtLocation()));
  Key("ctrl+a");
  Type(page);
  Key("Return");
  const std::string many_h(64, 'H');
  EXPECT_TRUE(Wait([&] { return Status().starts_with(" " + many_h); }))
      << Status().substr(0, 80) << (Gone() ? " (the palette lost the browser)" : "");
  const std::string hashed = page + "#" + std::string(64, 'A');
  EXPECT_TRUE(Wait([&] { return Location().starts_with(" " + hashed); }))
      << Location().substr(0, 80) << (Gone() ? " (the palette lost the browser)" : "");
  // What the browser reports is cut to the bound, whole characters only.
  const std::string at = BrowserAt();
  EXPECT_LE(at.size(), platform::kMaxText);
  EXPECT_GE(at.size(), platform::kMaxText - 3);
  EXPECT_TRUE(at.starts_with(hashed));
  Run(1000);
  EXPECT_FALSE(Gone()) << "the palette lost the browser";
  EXPECT_TRUE(MsiePressed());
  // And it still steers it.
  ClickToolbarButton("Home");
  EXPECT_TRUE(Wait([&] { return Location() == " " + HomePage(); })) << Location().substr(0, 80);
}

// Every command of the palette with keys alone, as a user who does not use the pointer
// reaches it: Ctrl+Alt+J to the palette, Tab to a control, Space to press it, the
// context-menu key for what the right button opens, Alt+Tab to a dialog, Escape and the
// captions' letters in the dialogs.
class KeyboardJourney : public Journeys {
 protected:
  bool Active(QWidget* widget) { return widget && widget->window()->isActiveWindow(); }
  // Alt+Tab until the window holds the keyboard, and keeps it: a browser asked to show
  // itself takes the activation a moment later.
  bool AltTabTo(QWidget* window) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (Active(window)) {
        Run(500);
        if (Active(window)) return true;
      }
      Key("alt+Tab");
      Run(300);
    }
    return false;
  }
  // Ctrl+Alt+J until the palette holds the keyboard, and keeps it (pressed on the palette
  // the key goes back to the page: it is pressed only while the palette lacks it).
  bool KeyToPalette() {
    QWidget* window = WidgetOf(palette().txtLocation());
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (Active(window)) {
        Run(500);
        if (Active(window)) return true;
      }
      Key("ctrl+alt+j");
      Wait([&] { return Active(window); }, 2000);
    }
    return false;
  }
  // Tab until the widget, or its edit field, holds the keyboard.
  bool TabTo(QWidget* widget) {
    for (int step = 0; step < 24; ++step) {
      QWidget* focus = QApplication::focusWidget();
      if (focus && (focus == widget || widget->isAncestorOf(focus))) return true;
      Key("Tab");
    }
    return false;
  }
  QWidget* ToolbarButton(const std::string& key) {
    auto* toolbar = dynamic_cast<qt::QtToolbar*>(
        platform().desktop().ControlByHandle(palette().Toolbar1().Handle()));
    qt::QtToolbarButton* button = toolbar ? toolbar->FindButton(key) : nullptr;
    return button ? button->Widget() : nullptr;
  }
  // Tab to the control and press it with Space.
  bool Press(QWidget* widget) {
    if (!widget || !TabTo(widget)) return false;
    Key("space");
    return true;
  }
  bool Press(platform::Control& control) { return Press(WidgetOf(control)); }
  bool PressToolbar(const std::string& key) { return Press(ToolbarButton(key)); }
  // The browser at the page, loaded, and the palette showing it: the poll has moved the
  // focus for it already and leaves it where the keys put it next.
  bool Settled(const std::string& page) {
    return Wait(
        [&] { return BrowserAt() == page && Location() == " " + page && Status() == " Done"; });
  }
  // Starts the program, reaches the palette with Ctrl+Alt+J, launches the browser from the
  // keys and comes back to the palette, which shows the home page.
  void LaunchFromTheKeys() {
    ASSERT_TRUE(Start({{"ShowSplash", "0"}}));
    ASSERT_TRUE(KeyToPalette()) << "Ctrl+Alt+J never reached the palette";
    ASSERT_TRUE(PressToolbar("MSIE"));
    ASSERT_NE(ShownBrowser(), 0u);
    ASSERT_TRUE(Settled(kHome)) << BrowserAt() << " / " << Location() << " / " << Status();
    ASSERT_TRUE(KeyToPalette());
  }
};

TEST_F(KeyboardJourney, EveryPaletteCommandWithKeysAlone) {
  ASSERT_NO_FATAL_FAILURE(LaunchFromTheKeys());

  // Two typed addresses.
  const std::string one = pages().Url("one.html"), two = pages().Url("two.html");
  for (const std::string& page : {one, two}) {
    ASSERT_TRUE(TabTo(WidgetOf(palette().txtLocation())));
    Key("ctrl+a");
    Type(page);
    Key("Return");
    ASSERT_TRUE(Settled(page)) << Location() << " / " << Status();
  }

  // Back, forward, reload and home.
  ASSERT_TRUE(PressToolbar("Back"));
  ASSERT_TRUE(Settled(one)) << BrowserAt();
  ASSERT_TRUE(PressToolbar("Forward"));
  ASSERT_TRUE(Settled(two)) << BrowserAt();
  const int loads = pages().Hits("two.html");
  ASSERT_TRUE(PressToolbar("Reload"));
  EXPECT_TRUE(Wait([&] { return pages().Hits("two.html") > loads; })) << "no reload";
  ASSERT_TRUE(Settled(two));
  ASSERT_TRUE(PressToolbar("Home"));
  ASSERT_TRUE(Settled(kHome)) << BrowserAt();
  // Stop while a page loads.
  ASSERT_TRUE(TabTo(WidgetOf(palette().txtLocation())));
  Key("ctrl+a");
  Type(pages().Url("slow.html"));
  Key("Return");
  ASSERT_TRUE(Wait([&] { return Status().find("Opening") != std::string::npos; }, 3000))
      << Status();
  ASSERT_TRUE(PressToolbar("Stop"));
  EXPECT_TRUE(Wait([&] { return Status() == " Stopped"; }, kWithinAPoll)) << Status();

  // The toggle, there and back.
  const std::uint32_t browser = BrowserWindow();
  ASSERT_TRUE(Press(palette().cmdMax()));
  EXPECT_TRUE(Wait([&] { return Maximised(browser); })) << "not out of full screen";
  // Shown maximised, the browser takes the keyboard when the window manager grants it,
  // which on a busy machine can be after a key sent at once: the key waits for it (a
  // manager that grants none costs the wait).
  Wait([&] { return x().ActiveWindow() == browser; }, 3000);
  ASSERT_TRUE(KeyToPalette());
  ASSERT_TRUE(Press(palette().cmdMax()));
  EXPECT_TRUE(Wait([&] { return FullScreen(browser); }))
      << "not back in full screen: state " << state().FullScreenState;
  Screenshot("keyboard-toggled-back");
  ASSERT_TRUE(KeyToPalette());

  // Shrink, then Grow from the popup that the context-menu key opens once collapsed.
  ASSERT_TRUE(PressToolbar("shrink"));
  ASSERT_TRUE(Wait([&] { return state().NarrowLayout; })) << "not collapsed";
  ASSERT_TRUE(TabTo(ToolbarButton("shrink")));
  Key("Menu");
  ASSERT_TRUE(
      Wait([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000))
      << "the context-menu key opened no popup";
  Key("Down Return");
  EXPECT_TRUE(Wait([&] { return !state().NarrowLayout; })) << "Grow did not lay out full width";
  Screenshot("keyboard-grown");

  // Options: opened by its button, shut with Escape once it holds the keyboard.
  ASSERT_TRUE(KeyToPalette());
  ASSERT_TRUE(Press(palette().cmdSetup()));
  ASSERT_TRUE(Wait([&] { return program().frmMain->options().frmOptions != nullptr; }));
  QWidget* options =
      WidgetOf(program().frmMain->options().frmOptions->window().GetButton("cmdClose"));
  ASSERT_TRUE(AltTabTo(options)) << "Alt+Tab never reached the options dialog";
  Screenshot("keyboard-options");
  Key("Escape");
  EXPECT_TRUE(Wait([&] { return program().frmMain->options().frmOptions == nullptr; }))
      << "Escape did not close the options";

  // Help: its own letters, Alt+X for E&XIT.
  ASSERT_TRUE(KeyToPalette());
  ASSERT_TRUE(Press(palette().cmdHelp()));
  ASSERT_TRUE(Wait([&] { return program().frmMain->help().frmHelpTxt != nullptr; }));
  QWidget* help = WidgetOf(program().frmMain->help().frmHelpTxt->window().GetButton("Command3"));
  ASSERT_TRUE(AltTabTo(help)) << "Alt+Tab never reached the help window";
  Key("alt+x");
  EXPECT_TRUE(Wait([&] { return program().frmMain->help().frmHelpTxt == nullptr; }))
      << "Alt+X did not close the help";

  // Exit, with the browser ("exit both").
  const pid_t pid = BrowserPid(browser);
  ASSERT_TRUE(KeyToPalette());
  ASSERT_TRUE(Press(palette().cmdExit()));
  ASSERT_TRUE(Wait([&] { return program().Ended(); }));
  EXPECT_TRUE(Wait([&] { return Ended(pid); }, 5000)) << "the browser is still running";
}

// The location list opened from the keys after a few typed addresses: it opens on the
// address the box shows, the newest, and Enter goes there, not to the oldest entry.
TEST_F(KeyboardJourney, TheLocationListOpensOnTheNewestAddressAndEnterGoesThere) {
  ASSERT_NO_FATAL_FAILURE(LaunchFromTheKeys());
  QWidget* box = WidgetOf(palette().txtLocation());
  std::string newest;
  for (const char* page : {"one.html", "two.html", "three.html", "to-slow.html"}) {
    newest = pages().Url(page);
    ASSERT_TRUE(TabTo(box));
    Key("ctrl+a");
    Type(newest);
    Key("Return");
    ASSERT_TRUE(Settled(newest)) << Location() << " / " << Status();
  }

  auto* combo = qobject_cast<QComboBox*>(box);
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(TabTo(box));
  Key("alt+Down");
  ASSERT_TRUE(Wait([&] { return combo->view()->isVisible(); }, 3000)) << "the list did not open";
  Screenshot("location-list-from-the-keys");
  const QModelIndex highlighted = combo->view()->currentIndex();
  EXPECT_EQ(highlighted.data().toString().toStdString(), " " + newest);
  const int loads = pages().Hits("to-slow.html");
  Key("Return");
  EXPECT_TRUE(Wait([&] { return pages().Hits("to-slow.html") > loads; }))
      << "Enter did not load the newest address; the browser is at " << BrowserAt();
  EXPECT_TRUE(Settled(newest)) << BrowserAt();
}

std::string Describe(const std::optional<PixelRect>& place) {
  if (!place) return "not on the screen";
  return std::to_string(place->width) + "x" + std::to_string(place->height) + "+" +
         std::to_string(place->x) + "+" + std::to_string(place->y);
}

TEST_F(Journeys, ExitSavesThePlaceAndTheNextStartPutsThePaletteExactlyThere) {
  JORV_REQUIRE_TRAY();
  ASSERT_TRUE(Start());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  const pid_t pid = BrowserPid(browser);
  // Moved by the user, then once through the tray.
  Shell("xdotool windowmove " + std::to_string(PaletteWindow()) + " 100 150");
  ASSERT_TRUE(Wait([&] {
    const auto p = Place(PaletteWindow());
    return p && p->x > 90 && p->x < 110 && palette().window().Left() < 110 * 15;
  }));
  const auto moved = Place(PaletteWindow());
  Click(palette().cmdMin());
  ASSERT_TRUE(Wait([&] { return !Place(PaletteWindow()); }));
  ASSERT_TRUE(platform().tray().Deliver(
      platform::TrayClick::kPress));  // the icon's press; the journey above clicks it
  // Back where the user left it, once the window manager has framed it again (just as it
  // is mapped, the client can read at the corner of a frame not yet placed).
  std::optional<PixelRect> before;
  EXPECT_TRUE(Wait([&] {
    before = Place(PaletteWindow());
    return before && before->x == moved->x && before->y == moved->y;
  })) << "moved to "
      << Describe(moved) << ", back from the tray at " << Describe(before);

  Click(palette().cmdExit());
  ASSERT_TRUE(Wait([&] { return program().Ended(); }));
  auto stored = Stored();
  EXPECT_TRUE(stored.count("LastX") && stored.count("LastY")) << "place not saved";
  EXPECT_EQ(stored["BarsShown"], "4");
  // "Exit both": the browser quits with the palette.
  EXPECT_TRUE(Wait([&] { return Ended(pid); }, 5000)) << "the browser is still running";

  ASSERT_TRUE(Restart());
  const auto after = Place(PaletteWindow());
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->x, before->x);
  EXPECT_EQ(after->y, before->y);
}

// On two monitors: the palette starts centred on the primary one and the browser goes full
// screen; moved to the other monitor, the palette comes back there.
TEST_F(Journeys, OnTwoMonitorsThePaletteStartsOnThePrimaryAndItsPlaceOnTheOtherStays) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) GTEST_SKIP() << "needs two monitors (scripts/with-two-monitors.sh)";
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  QRect other;
  for (const QScreen* screen : screens)
    if (screen != QGuiApplication::primaryScreen()) other = screen->geometry();
  ASSERT_TRUE(Start({{"DefaultLaunch", "-1"}, {"ShowSplash", "0"}}));
  const auto client = Place(PaletteWindow());
  ASSERT_TRUE(client);
  // The palette's frame is centred, caption bar and all: the client area sits lower by
  // half the caption this window manager draws.
  const auto [left, right, top, bottom] = x().FrameExtents(PaletteWindow());
  const PixelRect centred{client->x - left, client->y - top, client->width + left + right,
                          client->height + top + bottom};
  EXPECT_NEAR(centred.x + centred.width / 2, primary.center().x(), 4);
  EXPECT_NEAR(centred.y + centred.height / 2, primary.center().y(), 12);
  const std::uint32_t browser = ShownBrowser();
  ASSERT_NE(browser, 0u);
  EXPECT_TRUE(Wait([&] { return FullScreen(browser); }));
  Screenshot("two-monitors-start");

  // As a drag leaves it (mutter does not move a window for xdotool).
  auto& window = palette().window();
  window.Move(static_cast<float>(other.x() + 100) * 15, 150 * 15, window.Width(), window.Height());
  ASSERT_TRUE(Wait([&] {
    const auto p = Place(PaletteWindow());
    return p && other.contains(p->x, p->y);
  })) << "the palette did not move to the other monitor: "
      << Describe(Place(PaletteWindow()));
  const auto before = Place(PaletteWindow());
  Click(palette().cmdExit());
  ASSERT_TRUE(Wait([&] { return program().Ended(); }));
  ASSERT_TRUE(Restart());
  const auto after = Place(PaletteWindow());
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(other.contains(after->x, after->y))
      << "the palette did not come back on its monitor: " << Describe(after);
  // Exactly where it left.
  EXPECT_EQ(after->x, before->x) << Describe(after) << " left at " << Describe(before);
  EXPECT_EQ(after->y, before->y) << Describe(after) << " left at " << Describe(before);
}

TEST_P(Journeys, OnTwoMonitorsTheBrowserGoesFullScreenOnThePalettesMonitor) {
  if (QGuiApplication::screens().size() < 2)
    GTEST_SKIP() << "needs two monitors (scripts/with-two-monitors.sh)";
  ASSERT_TRUE(StartBrowser({{"DefaultLaunch", "-1"}, {"ShowSplash", "0"}}));
  FullScreenOnThePalettesMonitor();
}

TEST_P(Journeys, WithExitBothOffTheBrowserStaysOnTheScreen) {
  ASSERT_TRUE(StartBrowser({{"ExitBoth", "0"}}));
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  const pid_t pid = BrowserPid(browser);
  // Clicked once the palette shows above the browser, as the user sees it to click.
  ASSERT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
  Click(palette().cmdExit());
  ASSERT_TRUE(Wait([&] { return program().Ended(); }));
  Stop();
  Run(1500);
  EXPECT_TRUE(Place(browser).has_value()) << Who() << " went with the palette";
  EXPECT_FALSE(Ended(pid));
}

TEST_P(Journeys, ExitBothRightAfterTheBrowserStopsEndsItAndItsEngine) {
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Wait([&] { return Location() == " " + HomePage(); })) << Location();
  ASSERT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
  ExitRightAfterTheBrowserStops(browser, Who());
}

// A browser killed or stopped while steered: the palette goes on answering the user and
// shows the browser gone, within a poll after a kill, within the channel's silence limit
// (two beats missed and a second's slack) and a poll after a stop.
TEST_F(Journeys, AKilledOrStoppedBrowserIsShownGoneAndThePaletteStaysResponsive) {
  for (int signal : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGSTOP");
    ASSERT_TRUE(Start());
    const std::uint32_t browser = LaunchByButton();
    ASSERT_NE(browser, 0u);
    ASSERT_TRUE(Wait([&] { return Location() == std::string(" ") + kHome; }));
    const pid_t pid = BrowserPid(browser);
    ASSERT_GT(pid, 0);
    kill(pid, signal);
    QElapsedTimer seen;
    seen.start();
    EXPECT_TRUE(Wait([&] { return Gone(); },
                     signal == SIGKILL ? kWithinAPoll : channel::kSilenceLimitMs + kWithinAPoll));
    // Still answering: the help opens at once.
    Click(palette().cmdHelp());
    EXPECT_TRUE(Wait([&] { return program().frmMain->help().frmHelpTxt != nullptr; }, 1000));
    kill(pid, SIGKILL);
    kill(pid, SIGCONT);
    Stop();
  }
}

// Bookmarks: in the normal window with the menu bar on, the button opens the favourites
// menu; a favourite added there is still there after a restart.
TEST_F(Journeys, TheBookmarksButtonOpensTheFavouritesAndAnAddedOneStays) {
  ASSERT_TRUE(Start());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  const std::string one = pages().Url("one.html");
  ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(one).ok());
  ASSERT_TRUE(Wait([&] { return Location() == " " + one && Status() == " Done"; }))
      << Location() << " / " << Status() << " / " << BrowserAt();
  Click(palette().cmdMax());  // the normal window, where the menu bar shows
  ASSERT_TRUE(Wait([&] { return Maximised(browser) && Bars()[0] == '1'; })) << Bars();
  Run(300);
  const auto popup = [&] {
    auto title = state().Browser.Get("TestActivePopup");
    return title ? std::get<std::string>(*title) : std::string("<failed>");
  };
  ClickToolbarButton("BookMark");
  EXPECT_TRUE(Wait([&] { return popup() == "F&avorites"; }, 5000)) << popup();
  Screenshot("bookmarks");
  Key("a");  // "&Add to Favorites..."
  Run(500);
  // The dialog waits for the user above the palette, not under it.
  std::uint32_t dialog = 0;
  ASSERT_TRUE(Wait([&] {
    for (std::uint32_t window : platform().desktop().X()->Stacking())
      if (x().Name(window) == "Add to Favorites") dialog = window;
    return dialog != 0;
  })) << "no Add to Favorites dialog";
  EXPECT_TRUE(StackedAbove(dialog, PaletteWindow()));
  // Wide enough for the window manager to draw its title whole.
  const auto place = Place(dialog);
  ASSERT_TRUE(place.has_value());
  const QStringList cut = TitleCut(QString::fromStdString(x().Title(dialog)), place->width);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
  Screenshot("add-to-favorites");
  Key("Return");  // keeps the page's title as the name
  const QString favourites = home().filePath("data/JORV/webshell/favorites.tsv");
  auto saved = [&] {
    QFile file(favourites);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(one.c_str());
  };
  EXPECT_TRUE(Wait(saved, 5000)) << "no favourite saved in " << favourites.toStdString();

  Click(palette().cmdExit());
  ASSERT_TRUE(Wait([&] { return program().Ended(); }));
  ASSERT_TRUE(Restart());
  const std::uint32_t again = LaunchByButton();
  ASSERT_NE(again, 0u);
  Click(palette().cmdMax());
  ASSERT_TRUE(Wait([&] { return Maximised(again) && Bars()[0] == '1'; })) << Bars();
  Run(300);
  ClickToolbarButton("BookMark");
  EXPECT_TRUE(Wait([&] { return popup() == "F&avorites"; }, 5000)) << popup();
  EXPECT_TRUE(saved());
}

// The defaults, full screen without a menu bar: text typed into a field of the page, then
// the bookmarks button. The favourites open (webshell's menu, Chromium's bookmark manager
// in a window of its own), and nothing reaches the field as text.
TEST_P(Journeys, TheBookmarksButtonOverATextFieldOpensTheFavouritesAndTypesNothing) {
  ASSERT_TRUE(StartBrowser());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  const std::string field = pages().Url("field.html");
  ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(field).ok());
  ASSERT_TRUE(Wait([&] { return pages().Hits("field.html") > 0 && BrowserAt() == field; }))
      << BrowserAt();
  ASSERT_TRUE(FullScreen(browser));
  if (!chromium_) {
    ASSERT_EQ(Bars()[0], '0') << "the menu bar shows";
  }
  // Into the field once the page has been drawn; the browser then holds the keyboard.
  Run(500);
  ClickAt(QPoint(200, 100));
  ASSERT_TRUE(Wait([&] { return x().ActiveWindow() == browser; }, 3000));
  Run(300);
  Type("hi");
  ASSERT_TRUE(Wait([&] { return pages().Typed() == "hi"; }, 5000)) << pages().Typed();

  ClickToolbarButton("BookMark");
  if (chromium_) {
    const auto manager = [&] {
      for (std::uint32_t window : platform().desktop().X()->Stacking())
        if (window != browser && x().Name(window).find("Bookmarks") != std::string::npos &&
            Place(window))
          return window;
      return std::uint32_t{0};
    };
    EXPECT_TRUE(Wait([&] { return manager() != 0; }, 10000)) << "no bookmark manager shown";
    Screenshot(Shot("bookmarks-over-a-text-field"));
  } else {
    const auto popup = [&] {
      auto title = state().Browser.Get("TestActivePopup");
      return title ? std::get<std::string>(*title) : std::string("<failed>");
    };
    EXPECT_TRUE(Wait([&] { return popup() == "F&avorites"; }, 5000)) << popup();
    Screenshot(Shot("bookmarks-over-a-text-field"));
    Key("Escape");
    EXPECT_TRUE(Wait([&] { return popup().empty(); }, 5000)) << popup();
  }
  Run(1000);
  EXPECT_EQ(pages().Typed(), "hi");
}

// Shrink, progressive shrink, "Grow", the three button sizes and a button hidden in the
// toolbar's customise dialog: after each, the palette on the screen has the size the
// program laid out, and grows or shrinks as the user expects.
TEST_F(Journeys, ShrinkGrowButtonSizesAndCustomiseGiveThePaletteItsSize) {
  ASSERT_TRUE(Start());
  const auto width = [&] { return Place(PaletteWindow())->width; };
  const auto height = [&] { return Place(PaletteWindow())->height; };
  ASSERT_TRUE(ClientMatchesTheForm());
  const int full_width = width(), full_height = height();

  ClickToolbarButton("shrink");
  EXPECT_TRUE(Wait([&] { return ClientMatchesTheForm() && width() < full_width / 3; }))
      << "collapsed: " << width() << " x " << height();
  Screenshot("collapsed");
  // The right button on the collapsed palette (its one button) offers "Grow".
  ClickToolbarButton("shrink", 3);
  QMenu* menu = nullptr;
  ASSERT_TRUE(Wait(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        return menu != nullptr;
      },
      3000))
      << "no popup menu";
  QAction* grow = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Grow") grow = action;
  ASSERT_NE(grow, nullptr);
  ClickAt(menu->mapToGlobal(menu->actionGeometry(grow).center()));
  EXPECT_TRUE(Wait([&] { return ClientMatchesTheForm() && width() == full_width; }));
  EXPECT_EQ(CutControls(), "") << "grown";

  // The three button sizes, chosen in the options dialog.
  Click(palette().cmdSetup());
  ASSERT_TRUE(Wait([&] { return program().frmMain->options().frmOptions != nullptr; }));
  int previous = height();
  for (int size : {1, 2, 0}) {
    Click(program().frmMain->options().frmOptions->optButtonSize(size));
    EXPECT_TRUE(Wait([&] { return Stored()["ButtonSize"] == std::to_string(size + 1); }));
    EXPECT_TRUE(Wait([&] { return ClientMatchesTheForm(); })) << "size " << size + 1;
    EXPECT_EQ(CutControls(), "") << "size " << size + 1;
    if (size > 0) {
      EXPECT_GT(height(), previous) << "size " << size + 1;
    }
    Screenshot("button-size-" + std::to_string(size + 1));
    previous = height();
  }
  EXPECT_EQ(height(), full_height);
  Click(program().frmMain->options().frmOptions->window().GetButton("cmdClose"));
  ASSERT_TRUE(Wait([&] { return program().frmMain->options().frmOptions == nullptr; }));

  // The customise dialog (a right click on the full palette's toolbar) hides "Forward".
  // It is modal: a timer acts in it from inside its own event loop, and counts every
  // dialog that opens (one click, one dialog).
  const int before_customise = width();
  bool unticked = false;
  std::vector<QDialog*> dialogs;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A second dialog may live where the first did: each is marked once seen.
    if (!dialog || dialog->property("seen").toBool() || !dialog->windowHandle() ||
        !dialog->windowHandle()->isExposed())
      return;
    Run(300);  // the window manager places it
    if (!dialog) return;
    dialog->setProperty("seen", true);
    dialogs.push_back(dialog);
    if (dialogs.size() > 1) {
      dialog->reject();
      return;
    }
    QCheckBox* forward = nullptr;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text() == "Forward") forward = box;
    if (!forward) return;
    // On its box: a check box takes clicks on its box and its text only.
    ClickAt(forward->mapToGlobal(QPoint(8, forward->height() / 2)));
    if (!dialog) return;
    unticked = !forward->isChecked();
    Screenshot("customise");
    QAbstractButton* close = nullptr;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->text().contains("Close")) close = button;
    if (close) ClickAt(close->mapToGlobal(close->rect().center()));
    if (dialog) dialog->reject();  // if the click on "Close" did not
  });
  watcher.start(200);
  ClickToolbarButton("Home", 3);
  Run(3000);
  watcher.stop();
  EXPECT_EQ(dialogs.size(), 1u) << "one right click, one customise dialog";
  EXPECT_TRUE(unticked) << "the customise dialog did not take the click";
  EXPECT_TRUE(Wait([&] { return ClientMatchesTheForm() && width() < before_customise; }))
      << "hiding a button did not narrow the palette";
}

// Every option of the options dialog: a click saves it at once, and where it concerns
// the screen or the running browser, it applies there.
TEST_F(Journeys, EveryOptionIsSavedAtOnceAndApplied) {
  ASSERT_TRUE(Start());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(Fills(browser, Fill::kMonitor));
  // The palette and the dialog both open centred: the palette moves aside first.
  Shell("xdotool windowmove " + std::to_string(PaletteWindow()) + " 20 60");
  ASSERT_TRUE(Wait([&] { return palette().window().Left() < 40 * 15; }));
  Click(palette().cmdSetup());
  ASSERT_TRUE(Wait([&] {
    return program().frmMain->options().frmOptions &&
           Place(program().frmMain->options().frmOptions->window().Handle());
  }));
  Run(300);  // placed by the window manager
  struct Case {
    const char* box;
    const char* key;
    std::function<bool()> applied;  // after the box was cleared; null: nothing to see
    bool maximised = false;         // the browser is maximised once the box is cleared
  } cases[] = {
      {"chkStatusbar", "StatusBarOn", nullptr},
      {"chkMenuBar", "MenuOn", nullptr},
      {"chkMenuFull", "MenuFull", nullptr},
      {"chkFullScreen", "FullScreenOn",
       [&] { return !FullScreen(browser) && palette().cmdMax().Caption() == "^"; }, true},
      {"chkToolTips", "ToolTips", [&] { return !palette().Timer2().Enabled(); }},
      {"chkShowSplash", "ShowSplash", nullptr},
      {"chkMinBoth", "MinBoth", [&] { return state().MinBoth.IsOff(); }},
      {"chkExitBoth", "ExitBoth", nullptr},
      {"chkLaunch", "DefaultLaunch", nullptr},
      {"chkUseBarsShown", "UseBarsShown", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto& dialog = *program().frmMain->options().frmOptions;
    platform::CheckBox& box = dialog.Box(c.box);
    const std::int16_t was = box.Value();
    QWidget* widget = WidgetOf(box);
    ClickAt(widget->mapToGlobal(QPoint(8, widget->height() / 2)));  // on the box itself
    const std::string now = was == 0 ? "-1" : "0";
    const bool saved = Wait([&] { return Stored()[c.key] == now; }, 3000);
    EXPECT_TRUE(saved) << c.key << " stored as " << Stored()[c.key];
    if (!saved) Screenshot(std::string("options-not-saved-") + c.box);
    if (c.applied && was != 0) {
      EXPECT_TRUE(Wait(c.applied, 3000)) << "not applied";
    }
    if (c.maximised && was != 0) {
      EXPECT_TRUE(Fills(browser, Fill::kWorkArea));
    }
    if (!program().frmMain->options().frmOptions) {  // the menu-bar boxes may close it; open it
                                                     // again
      Click(palette().cmdSetup());
      ASSERT_TRUE(Wait([&] {
        return program().frmMain->options().frmOptions &&
               Place(program().frmMain->options().frmOptions->window().Handle());
      }));
      Run(300);
    }
  }
  Screenshot("options");
}

INSTANTIATE_TEST_SUITE_P(, Journeys, ::testing::ValuesIn(kBrowsers),
                         [](const ::testing::TestParamInfo<BrowserCase>& browser) {
                           return std::string(browser.param.name);
                         });

// The journeys of the user's own Chromium alone.
class ChromiumJourneys : public Journeys {
 protected:
  void SetUp() override {
    Journeys::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseChromium();
  }
  bool StartChromium() { return StartBrowser(); }
};

// Without a home page of webshell's own, Chromium opens the user's Chromium home page
// where the profile sets one, else the start page webshell ships, never a blank page; and
// Home goes back there.
TEST_F(ChromiumJourneys, ChromiumOpensARealHomePageAndHomeGoesBackToIt) {
  ASSERT_TRUE(QFile::remove(home().filePath("config/JORV/webshell/webshell.conf")));
  for (const bool profile_sets_one : {false, true}) {
    SCOPED_TRACE(profile_sets_one ? "the profile's home page" : "no home page anywhere");
    if (profile_sets_one) {
      // Written once the first Chromium has ended: it writes its preferences as it goes.
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(profile_ + "/Default")));
      std::ofstream(profile_ + "/Default/Preferences")
          << R"({"homepage": ")" << pages().Url("two.html")
          << R"(", "homepage_is_newtabpage": false})";
    }
    ASSERT_TRUE(profile_sets_one ? Restart() : StartChromium());
    const std::uint32_t browser = LaunchByButton();
    ASSERT_NE(browser, 0u);
    const pid_t pid = BrowserPid(browser);
    // What it opens (the first address it shows may be its own blank or data page).
    const auto at_home = [&] {
      const std::string at = Location();
      return profile_sets_one ? at == " " + pages().Url("two.html")
                              : at.find("file:") != std::string::npos &&
                                    at.find("home.html") != std::string::npos;
    };
    ASSERT_TRUE(Wait(at_home, 15000)) << "Chromium shows " << Location();
    ASSERT_TRUE(
        state().Browser.Call<platform::BrowserMemberId::kNavigate>(pages().Url("one.html")).ok());
    ASSERT_TRUE(Wait([&] { return Location() == " " + pages().Url("one.html"); })) << Location();
    ClickToolbarButton("Home");
    EXPECT_TRUE(Wait(at_home)) << "Home went to " << Location();
    Screenshot(profile_sets_one ? "chromium-profile-home" : "chromium-start-page");
    Click(palette().cmdExit());
    ASSERT_TRUE(Wait([&] { return program().Ended(); }));
    ASSERT_TRUE(Wait([&] { return pid <= 0 || Ended(pid); }, 10000)) << "Chromium still runs";
    Stop();
  }
}

TEST_F(ChromiumJourneys, ATypedAddressAndBackForwardHomeAndReloadDoWhatTheySay) {
  ASSERT_TRUE(StartChromium());
  ASSERT_NE(LaunchByButton(), 0u);
  // Seen twice on two busy cores with the box still empty: whether the launch had ended,
  // and where Chromium was, say which side it was on.
  ASSERT_TRUE(Wait([&] { return Location() == " " + home_page_; }, 10000))
      << "\"" << Location() << "\", launched " << state().Launched << ", MSIE pressed "
      << MsiePressed() << ", Chromium at " << BrowserAt() << ", status \"" << Status() << "\"";
  const std::string one = pages().Url("one.html"), two = pages().Url("two.html");
  ASSERT_TRUE(ClickForKeys(palette().txtLocation()));
  Key("ctrl+a");
  Type(one);
  Key("Return");
  EXPECT_TRUE(Wait([&] { return Location() == " " + one && Status() == " Done"; }))
      << Location() << " / " << Status();
  EXPECT_TRUE(HasFocus(palette().cmdHelp()));
  auto& history = palette().txtLocation();
  ASSERT_GE(history.ListCount(), 2);
  EXPECT_EQ(history.ListItem(0), " " + one);
  EXPECT_EQ(history.ListItem(1), " " + home_page_);
  ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(two).ok());
  ASSERT_TRUE(Wait([&] { return Location() == " " + two && Status() == " Done"; }))
      << Location() << " / " << Status();

  BackForwardReloadHome(one, two, home_page_);
}

// A Chromium that opens its page with no window JORV can see (on a Wayland session, one
// the compositor shows itself; here, a headless one) is told in the status line within
// seconds of the click, not after the whole start's wait, and is not left running.
TEST_F(ChromiumJourneys, AChromiumWithNoWindowToSteerIsToldInTheStatusLineAtOnce) {
  const std::string wrapper = home().filePath("headless-chromium").toStdString();
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << chromium::FindChromium()
                         << "' --headless \"$@\"\n";
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(wrapper),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(StartBrowser({{"ChromiumProgram", wrapper.c_str()}}));
  const std::string told = std::string(" ") + chromium::kWindowUnseenNotice;
  QElapsedTimer waited;
  waited.start();
  ClickToolbarButton("MSIE");
  // Well inside the 20 s a start may wait for Chromium's page.
  ASSERT_TRUE(Wait([&] { return Status() == told; }, 12000))
      << "the status line reads \"" << Status() << "\"";
  std::cout << "told after " << waited.elapsed() << " ms\n";
  EXPECT_FALSE(state().Launched);
  EXPECT_FALSE(MsiePressed());
  EXPECT_TRUE(palette().mnuMSIE().Enabled());
  // The bracket keeps the pattern from matching the shell that runs pgrep.
  const std::string its_processes = "pgrep -f -- '[-]-user-data-dir=" + profile_ + "'";
  EXPECT_TRUE(Wait([&] { return Shell(its_processes).empty(); }, 5000))
      << "the headless Chromium still runs";
  Screenshot("chromium-no-window-to-steer");
}

// A Chromium stopped as it starts never answers: the palette answers all the same, and an
// Exit clicked meanwhile gives the start up, ends the program and ends that Chromium.
TEST_F(ChromiumJourneys, AnExitClickedWhileAStoppedChromiumStartsEndsTheProgram) {
  const std::string wrapper = home().filePath("stopped-chromium").toStdString();
  const std::string pid_file = home().filePath("stopped-chromium.pid").toStdString();
  std::ofstream(wrapper) << "#!/bin/sh\necho $$ > '" << pid_file << "'\nkill -STOP $$\nexec '"
                         << chromium::FindChromium() << "' \"$@\"\n";
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(wrapper),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // No hover tips: a tip shown holds the exit until its time is up, whatever the browser.
  ASSERT_TRUE(StartBrowser({{"ChromiumProgram", wrapper.c_str()}, {"ToolTips", "0"}}));
  ASSERT_FALSE(palette().Timer2().Enabled());
  const QPoint exit = Centre(palette().cmdExit());
  QElapsedTimer since_launch;
  qint64 exit_clicked = -1;
  // A second into the start the user clicks Exit (the timer fires only if the palette's
  // events run meanwhile).
  QTimer::singleShot(1000, [&] {
    exit_clicked = since_launch.elapsed();
    Shell("xdotool mousemove " + std::to_string(exit.x()) + " " + std::to_string(exit.y()) +
          " sleep 0.05 click 1");
  });
  since_launch.start();
  ClickToolbarButton("MSIE");
  ASSERT_TRUE(Wait([&] { return program().Ended(); }, 15000)) << "the program did not end";
  const qint64 ended = since_launch.elapsed();
  std::cout << "Exit clicked " << exit_clicked << " ms into the start, the program ended after "
            << ended << " ms\n";
  EXPECT_LT(exit_clicked, 1300) << "the palette's events waited for the start";
  EXPECT_LT(ended, 2000) << "the Exit acted only once the start had failed";
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Wait([&] { return Ended(pid); }, 3000)) << "the stopped Chromium is still there";
  kill(pid, SIGKILL);
}

TEST_F(ChromiumJourneys, ExitBothEndsChromiumWithThePalette) {
  ASSERT_TRUE(StartChromium());
  const std::uint32_t browser = LaunchByButton();
  ASSERT_NE(browser, 0u);
  const pid_t pid = BrowserPid(browser);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Wait([&] { return StackedAbove(PaletteWindow(), browser); }));
  Click(palette().cmdExit());
  ASSERT_TRUE(Wait([&] { return program().Ended(); }));
  EXPECT_TRUE(Wait([&] { return Ended(pid); }, 5000)) << "Chromium is still running";
}

}  // namespace
}  // namespace jorv::testing
