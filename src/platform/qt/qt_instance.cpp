#include "platform/qt/qt_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>

#include "platform/qt/diagnostics.h"

namespace jorv::qt {

namespace {

bool OwnPrivateFolder(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// path made 0700 if missing (with its parents, as the user's ordinary folders), then
// whether it is the user's private folder.
bool MakePrivateFolder(const std::string& path) {
  const std::string parent = QFileInfo(QString::fromStdString(path)).path().toStdString();
  QDir().mkpath(QString::fromStdString(parent));
  if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
  return OwnPrivateFolder(path);
}

}  // namespace

QtInstanceLock::QtInstanceLock(std::string path)
    : path_(path.empty() ? DefaultPath() : std::move(path)) {}

QtInstanceLock::~QtInstanceLock() = default;

std::string QtInstanceLock::LockFolder(const std::string& runtime_dir, const std::string& temp_dir,
                                       const std::string& cache_dir) {
  if (!runtime_dir.empty() && OwnPrivateFolder(runtime_dir)) return runtime_dir;
  const std::string own = "jorv-" + std::to_string(geteuid());
  if (!temp_dir.empty() && MakePrivateFolder(temp_dir + "/" + own)) return temp_dir + "/" + own;
  if (!cache_dir.empty() && MakePrivateFolder(cache_dir + "/jorv")) return cache_dir + "/jorv";
  return {};
}

std::string QtInstanceLock::DefaultPath() {
  const std::string folder = LockFolder(
      qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(), QDir::tempPath().toStdString(),
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString());
  return folder.empty() ? std::string() : folder + "/jorv.lock";
}

bool QtInstanceLock::Acquire() {
  if (unchecked_ || (lock_ && lock_->isLocked())) return true;
  if (path_.empty()) {
    Say("no private folder for the single-instance lock: not checking for another instance");
    unchecked_ = true;
    return true;
  }
  lock_ = std::make_unique<QLockFile>(QString::fromStdString(path_));
  // Only a lock whose process is gone is stale, however old a live one is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  const QLockFile::LockError error = lock_->error();
  lock_.reset();
  if (error == QLockFile::LockFailedError) return false;
  // Not another instance: a lock file that cannot be made or read must not stop the
  // program.
  Say("cannot take the single-instance lock " + path_ + ": not checking for another instance");
  unchecked_ = true;
  return true;
}

}  // namespace jorv::qt
