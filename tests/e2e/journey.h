// The journeys' fixture: the real program (the core on the Qt desktop) steering the real
// webshell on the private X desktop, with a home of its own, driven by real pointer and
// key input (xdotool) and checked by what the X server and the settings file show.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QPoint>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "palette/palette_window.h"
#include "platform/qt/qt_platform.h"
#include "shared/page_server.h"
#include "shared/x_view.h"
#include "startup/program.h"

class QWidget;

namespace jorv::testing {

using StoredOptions = std::vector<std::pair<const char*, const char*>>;

// Runs a shell command; its standard output.
std::string Shell(const std::string& command);

class Journey : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the options into the settings file (before the first start only) and starts
  // the program as jorv's main does; true once the palette is on the screen.
  // before_main runs once the platform exists, just before the program starts.
  bool Start(StoredOptions stored = {}, const std::function<void()>& before_main = {});
  // The program as after its process ended: the windows and the platform gone, the
  // browser left as the program left it. Then starts it again on the same files.
  void Stop();
  bool Restart();
  // The program takes its lock where a jorv started as the user does finds it (the
  // runtime folder), not in the journey's home.
  void UseTheDefaultLock() { default_lock_ = true; }
  // Puts the pointer on the palette's caption bar, where each journey starts with it; a
  // step that hovers the page moves it there itself.
  void PointerOnThePaletteCaption();

  startup::Program& program() { return *program_; }
  app::AppState& state() { return program_->state; }
  palette::PaletteWindow& palette() { return *program_->frmMain; }
  qt::QtPlatform& platform() { return *platform_; }
  XView& x() { return *x_; }
  const QTemporaryDir& home() const { return home_; }
  PageServer& pages() { return *server_; }

  // Runs the program's events until done() holds or timeout_ms pass.
  bool Wait(const std::function<bool()>& done, int timeout_ms = 10000);
  // Lets the program run for a while.
  void Run(int milliseconds);

  // Real input. Clicks wait for the pointer to arrive first.
  void ClickAt(QPoint at, int button = 1);
  void Click(platform::Control& control);
  void ClickToolbarButton(const std::string& key, int button = 1);
  void Type(const std::string& text);
  void Key(const std::string& keys);  // xdotool key names: "Return", "ctrl+a"
  QPoint Centre(platform::Control& control);
  QWidget* WidgetOf(platform::Control& control);

  // The palette's top-level X window, and the browser's (0 when there is none).
  std::uint32_t PaletteWindow();
  std::uint32_t BrowserWindow();
  std::optional<PixelRect> Place(std::uint32_t window) { return x_->ViewablePlace(window); }
  bool FullScreen(std::uint32_t window) { return x_->HasState(window, "_NET_WM_STATE_FULLSCREEN"); }
  // What a window is to fill on its monitor (the one that holds the middle of its frame).
  enum class Fill {
    kWorkArea,  // maximised: its frame, the client with the window manager's frame around
                // it, is the monitor's work area
    kMonitor,   // full screen: the client covers the whole monitor
  };
  // Whether the window holds the states of that mode and lies so within timeout_ms: the
  // states alone say what the window manager means to show, not what it shows. The
  // failure says where the window is and what it was to fill.
  ::testing::AssertionResult Fills(std::uint32_t window, Fill fill, int timeout_ms = 5000);
  // True when above lies higher than below in the window manager's stacking order.
  bool StackedAbove(std::uint32_t above, std::uint32_t below);
  // Whether a task bar offers the window: the window manager lists it and it does not
  // ask to be left out (_NET_WM_STATE_SKIP_TASKBAR).
  bool InTaskBar(std::uint32_t window);
  // The browser process of the browser window (_NET_WM_PID), 0 when unknown.
  pid_t BrowserPid(std::uint32_t window);

  // The "JORV/Options" section of the settings file.
  std::map<std::string, std::string> Stored();
  std::string Location() { return palette().txtLocation().Text(); }
  std::string Status() { return palette().lblStatus().Text(); }
  bool MsiePressed();

  // The palette's client area on the screen has the size the program laid out.
  bool ClientMatchesTheForm();
  // The palette's controls that the window manager's frame cuts: each one that reaches
  // past the client area as the X server has it (the status line may leave the lowest
  // 50 twips a button size below, as the layout puts it), by name; empty when none is cut.
  std::string CutControls();

  // Clicks the program's tray icon as the desktop's tray does: on an XEmbed tray, the
  // pointer on the icon's window; on a StatusNotifierItem host (the panels of Plasma,
  // Xfce, GNOME's AppIndicator), the Activate the host calls on the item at a left click.
  ::testing::AssertionResult ClickTrayIcon();

  // A picture of the whole screen, kept under the build folder's screenshots/.
  void Screenshot(const std::string& name);

 private:
  void WriteSettings(StoredOptions stored);

  QTemporaryDir home_;
  std::string settings_path_;
  std::unique_ptr<PageServer> server_;
  std::unique_ptr<XView> x_;
  std::unique_ptr<qt::QtPlatform> platform_;
  std::unique_ptr<startup::Program> program_;
  std::uint32_t last_browser_window_ = 0;
  bool default_lock_ = false;
};

}  // namespace jorv::testing
