#include "platform/qt/qt_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace jorv::qt {

QtInstanceLock::QtInstanceLock(std::string path)
    : path_(path.empty() ? DefaultPath() : std::move(path)) {}

QtInstanceLock::~QtInstanceLock() = default;

std::string QtInstanceLock::DefaultPath() {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  const QString name = QStringLiteral("jorv-%1.lock").arg(qEnvironmentVariable("USER", "user"));
  return QDir(dir).filePath(name).toStdString();
}

bool QtInstanceLock::Acquire() {
  if (lock_ && lock_->isLocked()) return true;
  lock_ = std::make_unique<QLockFile>(QString::fromStdString(path_));
  // Only a lock whose process is gone is stale, however old a live one is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  lock_.reset();
  return false;
}

}  // namespace jorv::qt
