// The real platform: one of each service on Qt and X11, and the Platform the core uses.
// Build it after the QApplication and destroy the Program before it.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <utility>

#include "platform/channel/channel_automation.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/platform.h"
#include "platform/qt/diagnostics.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_instance.h"
#include "platform/qt/qt_tray.h"

namespace jorv::qt {

// Where the Chromium class finds its own options in the settings store, read each time it
// starts a browser: the program to start (a path; by default chromium or chromium-browser
// on PATH) and the profile folder (by default the user's own). The program's option
// table names them; an empty key is never read, and its option takes the default.
struct ChromiumSettingKeys {
  platform::SettingsKey program;
  platform::SettingsKey profile;
};

// The browser classes: webshell over the private channel, and the user's Chromium over
// its DevTools pipe, each created by its class name.
class BrowserClasses final : public platform::Automation {
 public:
  BrowserClasses(channel::ChannelOptions webshell, chromium::ChromiumOptions chromium,
                 const platform::SettingsStore& settings, ChromiumSettingKeys keys,
                 QtDesktop& desktop);
  // Either browser, full screen on the palette's monitor.
  platform::Result<std::unique_ptr<platform::AutomationObject>> CreateObject(
      std::string_view class_name) override;
  platform::Status Prepare(std::string_view class_name) override;
  // Why the last browser could not be created, in the user's words.
  std::string TakeNotice() override { return std::exchange(notice_, {}); }

 private:
  std::string Setting(const platform::SettingsKey& key) const;
  platform::Result<std::unique_ptr<platform::AutomationObject>> CreateBrowser(
      std::string_view class_name);

  const platform::SettingsStore& settings_;
  ChromiumSettingKeys keys_;
  QtDesktop& desktop_;
  // The browsers' windows being watched onto the palette's monitor.
  QObject watches_;
  channel::ChannelAutomation webshell_;
  chromium::ChromiumAutomation chromium_;
  std::string notice_;
};

struct QtPlatformPaths {
  std::string settings;       // empty: IniSettings::DefaultPath()
  std::string instance_lock;  // empty: QtInstanceLock::DefaultPath()
};

class QtPlatform {
 public:
  QtPlatform(const QtPlatformPaths& paths, ChromiumSettingKeys chromium_keys);
  ~QtPlatform();
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  platform::Platform& platform() { return platform_; }
  QtDesktop& desktop() { return desktop_; }
  QtTray& tray() { return tray_; }
  IniSettings& settings() { return settings_; }
  QtInstanceLock& instance() { return instance_; }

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
