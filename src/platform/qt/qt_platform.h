// The real platform: one of each service on Qt and X11, and the Platform the core uses.
// Build it after the QApplication and destroy the Program before it.
#pragma once

#include <memory>

#include "platform/channel/channel_automation.h"
#include "platform/platform.h"
#include "platform/qt/diagnostics.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_instance.h"
#include "platform/qt/qt_tray.h"

namespace jorv::qt {

struct QtPlatformPaths {
  std::string settings;       // empty: IniSettings::DefaultPath()
  std::string instance_lock;  // empty: QtInstanceLock::DefaultPath()
};

class QtPlatform {
 public:
  explicit QtPlatform(const QtPlatformPaths& paths = {});
  ~QtPlatform();
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  platform::Platform& platform() { return platform_; }
  QtDesktop& desktop() { return desktop_; }
  QtTray& tray() { return tray_; }
  IniSettings& settings() { return settings_; }

  // Releases what the windows left for the event loop to delete.
  static void FlushDeletions();

 private:
  QtDesktop desktop_;
  IniSettings settings_;
  QtTray tray_;
  channel::ChannelAutomation automation_;
  QtInstanceLock instance_;
  StderrDiagnostics diagnostics_;
  platform::Platform platform_;
};

}  // namespace jorv::qt
