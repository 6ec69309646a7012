#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/qt/qt_images.h"

namespace jorv::qt {

QtPlatform::QtPlatform(const QtPlatformPaths& paths)
    : settings_(paths.settings.empty() ? IniSettings::DefaultPath() : paths.settings),
      tray_(desktop_, ProgramIcon()),
      instance_(paths.instance_lock),
      platform_{desktop_, tray_, automation_, settings_, instance_} {
  desktop_.SetSettings(&settings_);
}

QtPlatform::~QtPlatform() {
  FlushDeletions();
}

void QtPlatform::FlushDeletions() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace jorv::qt
