// The real platform: one of each service on Qt and X11, and the Platform the core uses.
// Build it after the QApplication and destroy the Program before it.
#pragma once

#include <memory>

#include "platform/channel/channel_automation.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/platform.h"
#include "platform/qt/diagnostics.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_instance.h"
#include "platform/qt/qt_tray.h"

namespace jorv::qt {

// The browser classes: webshell over the private channel, and the user's Chromium over
// its DevTools pipe, each created by its class name.
class BrowserClasses final : public platform::Automation {
 public:
  BrowserClasses(channel::ChannelOptions webshell, chromium::ChromiumOptions chromium,
                 const platform::SettingsStore& settings);
  platform::Result<std::unique_ptr<platform::AutomationObject>> CreateObject(
      std::string_view class_name) override;
  platform::Status Prepare(std::string_view class_name) override;

 private:
  const platform::SettingsStore& settings_;
  channel::ChannelAutomation webshell_;
  chromium::ChromiumAutomation chromium_;
};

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
  BrowserClasses automation_;
  QtInstanceLock instance_;
  StderrDiagnostics diagnostics_;
  platform::Platform platform_;
};

}  // namespace jorv::qt
