#include "journey.h"

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_toolbar.h"
#include "platform/qt/x11_calls.h"
#include "qt/qt_environment.h"
#include "shared/browser_sanitizer.h"
#include "shared/status_notifier.h"
#include "startup/startup.h"

namespace jorv::testing {

std::string Shell(const std::string& command) {
  return ShellOutput(command);
}

void Journey::SetUp() {
  JORV_REQUIRE_DISPLAY();
  x_ = XView::Open();
  if (!x_) GTEST_SKIP() << "no window manager on this display";
  ASSERT_TRUE(home_.isValid());
  settings_path_ = home_.filePath("settings.ini").toStdString();
  server_ = std::make_unique<PageServer>();
  ASSERT_TRUE(server_->Listening());
  // The browser the palette starts inherits these.
  setenv("JORV_WEBSHELL", JORV_WEBSHELL_PROGRAM, 1);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  setenv("JORV_WEBSHELL_TEST_HOOKS", "1", 1);
  setenv("ASAN_OPTIONS", BrowserSanitizerOptions().c_str(), 1);
  // The browser's texts in English, whatever the developer's locale.
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("LANGUAGE");
  // The browser's favourites, home page, profile and cache, apart for each journey, and
  // whatever the engine keeps in its home.
  setenv("HOME", home_.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", home_.filePath("data").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", home_.filePath("config").toLocal8Bit().constData(), 1);
  setenv("XDG_CACHE_HOME", home_.filePath("cache").toLocal8Bit().constData(), 1);
}

void Journey::TearDown() {
  // Whatever browser the journey left running goes with it, also one started by a start
  // that did not finish: left full screen, it would cover the next journeys' palettes.
  if (program_ && program_->frmMain) BrowserWindow();
  if (last_browser_window_ != 0) {
    if (const pid_t pid = BrowserPid(last_browser_window_); pid > 0) {
      kill(pid, SIGKILL);
      kill(pid, SIGCONT);
    }
  }
  Stop();
}

void Journey::WriteSettings(StoredOptions stored) {
  if (QFile::exists(QString::fromStdString(settings_path_))) return;
  std::ofstream out(settings_path_);
  out << "[JORV/Options]\n";
  for (const auto& [key, text] : stored)
    out << key << "=" << text << "\n";
}

bool Journey::Start(StoredOptions stored, const std::function<void()>& before_main) {
  WriteSettings(stored);
  qt::QtPlatformPaths paths;
  paths.settings = settings_path_;
  if (!default_lock_) paths.instance_lock = home_.filePath("jorv.lock").toStdString();
  platform_ = std::make_unique<qt::QtPlatform>(
      paths,
      qt::ChromiumSettingKeys{app::StoreKeyOf(app::Option(app::OptionId::kChromiumProgram)),
                              app::StoreKeyOf(app::Option(app::OptionId::kChromiumProfile))});
  program_ = std::make_unique<startup::Program>(platform_->platform());
  if (before_main) before_main();
  if (!startup::Main(*program_)) return false;
  if (!Wait([&] { return program_->frmMain && Place(PaletteWindow()) && ClientMatchesTheForm(); }))
    return false;
  Run(200);  // the window manager has placed and framed it before anything is clicked
  PointerOnThePaletteCaption();
  return true;
}

void Journey::PointerOnThePaletteCaption() {
  // Off the page and off every control (no tip): not where the X server or the journey
  // before left it. The server starts it in the middle of the screen, over the home
  // page's first panel, and every page has a link in some corner of the screen.
  // i3's focus follows the pointer: moved onto the palette's frame, the pointer would give
  // the palette the keyboard, as a user's would. It stays where the journey left it.
  if (qt::XCalls* calls = platform_->desktop().X(); calls && calls->WindowManagerName() == "i3")
    return;
  const std::uint32_t window = PaletteWindow();
  const auto client = Place(window);
  const int caption = x_->CaptionBar(window);
  if (!client || caption <= 0) return;
  Shell("xdotool mousemove " + std::to_string(client->x + client->width / 2) + " " +
        std::to_string(client->y - caption / 2));
}

void Journey::Stop() {
  if (program_ && program_->frmMain) BrowserWindow();  // remember it for the clean-up
  program_.reset();
  qt::QtPlatform::FlushDeletions();
  platform_.reset();
}

bool Journey::Restart() {
  Stop();
  return Start();
}

bool Journey::Wait(const std::function<bool()>& done, int timeout_ms) {
  return RunEventsUntil(done, timeout_ms);
}

void Journey::Run(int milliseconds) {
  RunEventsUntil([] { return false; }, milliseconds);
}

void Journey::ClickAt(QPoint at, int button) {
  // A user clicks a window where it is on the screen. The point comes from where the
  // toolkit has the window; a window shown a moment ago may not be there yet, so wait until
  // the window manager has put it there, and follow it if it moved meanwhile.
  QWidget* top = nullptr;  // by the toolkit's idea of the places, not the window system's
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->geometry().contains(at)) top = widget;
  if (top) {
    const QPoint was = top->geometry().topLeft();
    const auto window = static_cast<std::uint32_t>(top->winId());
    Wait(
        [&] {
          const auto place = Place(window);
          const QRect qt = top->geometry();
          return place && *place == PixelRect{qt.x(), qt.y(), qt.width(), qt.height()};
        },
        3000);
    at += top->geometry().topLeft() - was;
    // And until the screen shows it there, as a user sees it before clicking: a
    // compositing window manager (mutter) draws a window mapped or moved a moment ago
    // only with a later frame, at times some hundred milliseconds after the server has it.
    const QPoint inside = at - top->geometry().topLeft();
    const PixelRect patch{std::max(inside.x() - 4, 0), std::max(inside.y() - 4, 0), 8, 8};
    Wait([&] { return x_->ScreenShows(window, patch).value_or(true); }, 3000);
  }
  // Not "--sync": it waits for a move that never comes when the pointer is there already.
  Shell("xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
        " sleep 0.05 click " + std::to_string(button));
  Run(100);
}

QWidget* Journey::WidgetOf(platform::Control& control) {
  qt::QtControlBase* base = platform_->desktop().ControlByHandle(control.Handle());
  return base ? base->Widget() : nullptr;
}

QPoint Journey::Centre(platform::Control& control) {
  QWidget* widget = WidgetOf(control);
  return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint(-1, -1);
}

void Journey::Click(platform::Control& control) {
  ClickAt(Centre(control));
}

void Journey::ClickToolbarButton(const std::string& key, int mouse_button) {
  auto* toolbar = dynamic_cast<qt::QtToolbar*>(
      platform_->desktop().ControlByHandle(palette().Toolbar1().Handle()));
  ASSERT_NE(toolbar, nullptr);
  qt::QtToolbarButton* button = toolbar->FindButton(key);
  ASSERT_NE(button, nullptr) << key;
  QWidget* widget = button->Widget();
  ClickAt(widget->mapToGlobal(widget->rect().center()), mouse_button);
}

void Journey::Type(const std::string& text) {
  Shell("xdotool type --delay 15 -- '" + text + "'");
  Run(100);
}

void Journey::Key(const std::string& keys) {
  Shell("xdotool key --delay 30 " + keys);
  Run(100);
}

namespace {

std::string Describe(const PixelRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

}  // namespace

::testing::AssertionResult Journey::Fills(std::uint32_t window, Fill fill, int timeout_ms) {
  std::vector<PixelRect> monitors = x_->Monitors();
  if (monitors.empty()) monitors.push_back(x_->Screen());
  std::string seen;
  const auto fills = [&] {
    const auto client = Place(window);
    if (!client) {
      seen = "not on the screen";
      return false;
    }
    const auto [left, right, top, bottom] = x_->FrameExtents(window);
    const PixelRect frame{client->x - left, client->y - top, client->width + left + right,
                          client->height + top + bottom};
    const int middle_x = frame.x + frame.width / 2, middle_y = frame.y + frame.height / 2;
    PixelRect monitor = monitors.front();
    for (const PixelRect& m : monitors)
      if (middle_x >= m.x && middle_x < m.x + m.width && middle_y >= m.y &&
          middle_y < m.y + m.height)
        monitor = m;
    const bool full_screen = FullScreen(window);
    // A window manager with no maximised state (i3) tiles a window over the work area:
    // filling it is all a maximised window can do there.
    const bool maximised = (x_->HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                            x_->HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ")) ||
                           !x_->Supports("_NET_WM_STATE_MAXIMIZED_VERT");
    const PixelRect wanted = fill == Fill::kMonitor ? monitor : x_->WorkArea(monitor);
    const PixelRect& has = fill == Fill::kMonitor ? *client : frame;
    seen = "client " + Describe(*client) + ", frame " + Describe(frame) + " (" +
           (full_screen ? "full screen"
            : maximised ? "maximised"
                        : "neither full screen nor maximised") +
           ") on the monitor " + Describe(monitor) + ", to fill " + Describe(wanted);
    const bool states = fill == Fill::kMonitor ? full_screen : maximised && !full_screen;
    return states && has == wanted;
  };
  if (Wait(fills, timeout_ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << (fill == Fill::kMonitor ? "not full screen on its monitor"
                                    : "not maximised over its monitor's work area")
         << " after " << timeout_ms << " ms: " << seen;
}

std::uint32_t Journey::PaletteWindow() {
  return static_cast<std::uint32_t>(palette().window().Handle());
}

std::uint32_t Journey::BrowserWindow() {
  auto hwnd = state().Browser.Hwnd();
  if (!hwnd) return 0;
  last_browser_window_ = static_cast<std::uint32_t>(*hwnd);
  return last_browser_window_;
}

bool Journey::StackedAbove(std::uint32_t above, std::uint32_t below) {
  qt::XCalls* calls = platform_->desktop().X();
  if (!calls) return false;
  const auto order = calls->Stacking();
  const auto a = std::find(order.begin(), order.end(), above);
  const auto b = std::find(order.begin(), order.end(), below);
  return a != order.end() && b != order.end() && a > b;
}

bool Journey::InTaskBar(std::uint32_t window) {
  const auto listed = x_->Stacking();
  return std::find(listed.begin(), listed.end(), window) != listed.end() &&
         !x_->HasState(window, "_NET_WM_STATE_SKIP_TASKBAR");
}

pid_t Journey::BrowserPid(std::uint32_t window) {
  const std::string out = Shell("xprop -id " + std::to_string(window) + " _NET_WM_PID 2>/dev/null");
  const auto equals = out.find("= ");
  return equals == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(out.c_str() + equals + 2));
}

std::map<std::string, std::string> Journey::Stored() {
  std::map<std::string, std::string> values;
  std::ifstream in(settings_path_);
  std::string line;
  bool in_options = false;
  while (std::getline(in, line)) {
    if (line.starts_with("[")) {
      in_options = line == "[JORV/Options]";
    } else if (in_options && line.find('=') != std::string::npos) {
      const auto equals = line.find('=');
      values[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return values;
}

bool Journey::MsiePressed() {
  auto button = palette().Toolbar1().Button(8);
  return button && (*button)->Value() == 1;
}

bool Journey::ClientMatchesTheForm() {
  const auto place = Place(PaletteWindow());
  if (!place) return false;
  platform::Window& w = palette().window();
  const auto& desktop = platform_->desktop();
  const int width = static_cast<int>(w.ClientWidth() / desktop.TwipsPerPixelX() + 0.5f);
  const int height = static_cast<int>(w.ClientHeight() / desktop.TwipsPerPixelY() + 0.5f);
  return place->width == width && place->height == height;
}

std::string Journey::CutControls() {
  const auto place = Place(PaletteWindow());
  if (!place) return "the whole palette";
  auto& p = palette();
  const int status_below = static_cast<int>(50.0f * static_cast<float>(state().ButtonSize) /
                                            platform_->desktop().TwipsPerPixelY());
  const std::pair<platform::Control*, int> shown[] = {
      {&p.cmdMin(), 0},
      {&p.cmdMax(), 0},
      {&p.cmdExit(), 0},
      {&p.cmdHelp(), 0},
      {&p.cmdSetup(), 0},
      {&p.txtLocation(), 0},
      {&p.lblStatus(), status_below},
  };
  std::string cut;
  for (const auto& [control, may_hang] : shown) {
    const QWidget* widget = WidgetOf(*control);
    if (!widget || !widget->isVisible()) continue;
    const QRect at(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    if (at.x() + at.width() > place->width || at.y() + at.height() - may_hang > place->height + 1)
      cut += (cut.empty() ? "" : ", ") + control->Name();
  }
  return cut;
}

::testing::AssertionResult Journey::ClickTrayIcon() {
  QWidget* icon = nullptr;
  const auto find_embedded = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QString(w->metaObject()->className()).contains("SystemTrayIcon"))
        icon = w;
    return icon != nullptr;
  };
  // The StatusNotifierItem this process put on the bus, once the session's watcher lists it.
  std::optional<StatusNotifierItem> item;
  const auto find_item = [&] { return (item = OwnStatusNotifierItem()).has_value(); };
  if (!Wait([&] { return find_embedded() || find_item(); }))
    return ::testing::AssertionFailure()
           << "no tray icon: no XEmbed icon window and no StatusNotifierItem of this "
              "process registered";
  if (!icon) {
    // dbus-send without --print-reply does not wait for the answer, which this process
    // gives from its events.
    Shell("dbus-send --session --type=method_call --dest=" + item->service + " " + item->path +
          " org.kde.StatusNotifierItem.Activate int32:0 int32:0");
    return ::testing::AssertionSuccess();
  }
  // Where the X server has the icon: the tray reparents its window, and the toolkit's idea
  // of the place can lag behind the tray's layout.
  std::optional<PixelRect> at;
  if (!Wait([&] {
        at = Place(static_cast<std::uint32_t>(icon->winId()));
        return at.has_value();
      }))
    return ::testing::AssertionFailure() << "the tray icon is not viewable";
  ClickAt(QPoint(at->x + at->width / 2, at->y + at->height / 2));
  return ::testing::AssertionSuccess();
}

void Journey::Screenshot(const std::string& name) {
  // One folder per desktop (with-desktop.sh names it), so that they can be set side by side.
  const char* desktop = std::getenv("JORV_DESKTOP");
  const std::string dir =
      std::string(JORV_SCREENSHOT_DIR) + "/" + (desktop && *desktop ? desktop : "openbox");
  QDir().mkpath(QString::fromStdString(dir));
  const std::string file = dir + "/journey-" + name + ".png";
  // A Wayland session pictures its whole screen itself, its panel and the frames it draws
  // too; with-session.sh names the command that does, taking the file to write.
  if (const char* shoot = std::getenv("JORV_SCREENSHOT"); shoot && *shoot) {
    QFile::remove(QString::fromStdString(file));
    Shell(std::string(shoot) + " '" + file + "' 2>/dev/null");
    if (QFile::exists(QString::fromStdString(file))) return;
  }
  if (!std::getenv("WAYLAND_DISPLAY")) {
    Shell("import -window root '" + file + "' 2>/dev/null");
    return;
  }
  // XWayland's root window holds no picture, but each window holds its own: every window
  // shown (the compositor's frames, the clients in them, the tray's panel and its icons)
  // is read and laid at its place, those below first, on a black screen as large as all
  // the monitors together. Frames the compositor draws itself stay black.
  struct Node {
    std::uint32_t id;
    QPoint at;
    std::vector<std::size_t> children;  // the topmost first, as xwininfo lists them
  };
  std::vector<Node> nodes{{0, {}, {}}};
  std::vector<std::pair<int, std::size_t>> open{{-1, 0}};  // indentation, node
  // "     0x600003 "panel": ("panel" "trayer")  120x24+1160+0  +1160+0", indented by depth.
  static const QRegularExpression line_of_a_window(
      QStringLiteral(R"(^(\s+)(0x[0-9a-f]+) .*\s\d+x\d+\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)"));
  std::istringstream tree(Shell("xwininfo -root -tree 2>/dev/null"));
  for (std::string line; std::getline(tree, line);) {
    const QRegularExpressionMatch m = line_of_a_window.match(QString::fromStdString(line));
    if (!m.hasMatch()) continue;
    const int indent = static_cast<int>(m.capturedLength(1));
    while (open.back().first >= indent)
      open.pop_back();
    nodes.push_back(
        {m.captured(2).toUInt(nullptr, 16), {m.captured(3).toInt(), m.captured(4).toInt()}, {}});
    nodes[open.back().second].children.push_back(nodes.size() - 1);
    open.emplace_back(indent, nodes.size() - 1);
  }
  QImage screen(QGuiApplication::primaryScreen()->virtualGeometry().size(), QImage::Format_RGB32);
  screen.fill(Qt::black);
  QPainter painter(&screen);
  const std::function<void(std::size_t)> draw = [&](std::size_t index) {
    const Node& node = nodes[index];
    if (index != 0) {
      const auto place = Place(node.id);
      if (!place || place->width < 2 || place->height < 2) return;
      // ImageMagick's import reads the window itself (XGetImage on it), as Qt's grab does not.
      const std::string part = file + ".part.png";
      Shell("import -window " + std::to_string(node.id) + " '" + part + "' 2>/dev/null");
      const QImage pixels(QString::fromStdString(part));
      if (!pixels.isNull()) painter.drawImage(node.at, pixels);
      QFile::remove(QString::fromStdString(part));
    }
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
      draw(*it);
  };
  draw(0);
  painter.end();
  screen.save(QString::fromStdString(file));
}

}  // namespace jorv::testing
