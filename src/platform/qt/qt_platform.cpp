#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <set>
#include <string>

#include "platform/qt/diagnostics.h"
#include "platform/qt/qt_images.h"

namespace jorv::qt {

namespace {

// The browser's own diagnostics only when debugging; why it could not be started, once
// for each reason.
channel::ChannelOptions BrowserOptions(QtDesktop& desktop) {
  channel::ChannelOptions options;
  options.browser_output = Debugging();
  // A browser that is slow to start, or never does, keeps the palette live meanwhile;
  // the launch's guards keep the handlers that run here from starting a second one.
  // An exit asked for meanwhile gives the start up.
  options.while_starting = [&desktop] {
    desktop.DoEvents();
    return !desktop.Quitting();
  };
  auto said = std::make_shared<std::set<std::string>>();
  options.report_failure = [said](const std::string& why) {
    if (said->insert(why).second) Say("the browser: " + why);
  };
  return options;
}

}  // namespace

QtPlatform::QtPlatform(const QtPlatformPaths& paths)
    : settings_(paths.settings.empty() ? IniSettings::DefaultPath() : paths.settings),
      tray_(desktop_, ProgramIcon()),
      automation_(BrowserOptions(desktop_)),
      instance_(paths.instance_lock),
      platform_{desktop_, tray_, automation_, settings_, instance_, diagnostics_} {
  desktop_.SetSettings(&settings_);
}

QtPlatform::~QtPlatform() {
  FlushDeletions();
}

void QtPlatform::FlushDeletions() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace jorv::qt
