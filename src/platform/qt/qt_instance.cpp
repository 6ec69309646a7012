#include "platform/qt/qt_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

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

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Why(int error) {
  return std::strerror(error);
}

// Holds the folder's own flock while a start opens, repairs and locks the file in it, so
// that two starts at once never both replace what stands there. Waits a second at most:
// past that the start goes on without it.
class FolderTurn {
 public:
  explicit FolderTurn(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    for (int i = 0; i < 100; ++i) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~FolderTurn() {
    if (fd_ >= 0) close(fd_);  // lets the flock go
  }
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

 private:
  int fd_;
};

// Whether another process holds the lock file at path. Nothing is made or changed: a
// place with no lock file, or something else there, holds no lock.
bool HeldByAnother(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool held = false;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
    held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

// The places the default lock may be in, whether or not their folders exist: an instance
// whose folder went (the runtime folder removed at a logout) holds its lock in the next.
std::vector<std::string> DefaultPlaces() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  std::vector<std::string> places;
  if (!runtime.isEmpty()) places.push_back(runtime.toStdString() + "/jorv.lock");
  places.push_back(QDir::tempPath().toStdString() + "/jorv-" + std::to_string(geteuid()) +
                   "/jorv.lock");
  if (!cache.isEmpty()) places.push_back(cache.toStdString() + "/jorv/jorv.lock");
  return places;
}

// The one request a later start makes, and its answer.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";
// How long the running instance waits for a connected peer's request, and a later start
// for the answer (the running instance comes forward first: out of the tray, raised).
constexpr int kRequestWaitMs = 500;
constexpr int kAnswerWaitMs = 3000;

bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The user the process at the socket's other end runs as.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
         peer.uid == geteuid();
}

// Reads into text until a newline, at most limit bytes and wait_ms; false on anything else.
bool ReadLine(int fd, std::string& text, std::size_t limit, int wait_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (text.size() < limit) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[16];
    const ssize_t got = read(fd, buffer, std::min(sizeof(buffer), limit - text.size()));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.back() == '\n') return true;
  }
  return false;
}

bool WriteAll(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t put = send(fd, text, left, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text += put;
    left -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

std::string QtInstanceLock::SocketBeside(const std::string& lock_path) {
  constexpr std::string_view kLock = ".lock";
  if (lock_path.ends_with(kLock))
    return lock_path.substr(0, lock_path.size() - kLock.size()) + ".sock";
  return lock_path + ".sock";
}

void QtInstanceLock::Listen() {
  StopListening();
  const std::string path = SocketBeside(path_);
  sockaddr_un address{};
  if (!AddressOf(path, address)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // Whatever stands there is a leftover of an instance that held this lock before: the
  // folder is the user's own.
  struct stat there {};
  if (lstat(path.c_str(), &there) == 0 && !S_ISDIR(there.st_mode)) unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  struct stat made {};
  if (lstat(path.c_str(), &made) == 0) {
    socket_device_ = made.st_dev;
    socket_inode_ = made.st_ino;
  }
  listen_fd_ = fd;
  socket_path_ = path;
  requests_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(requests_.get(), &QSocketNotifier::activated, [this] { Answer(); });
}

void QtInstanceLock::StopListening() {
  requests_.reset();
  if (listen_fd_ < 0) return;
  close(listen_fd_);
  listen_fd_ = -1;
  // Only the socket this instance made goes: another may stand there by now.
  struct stat there {};
  if (lstat(socket_path_.c_str(), &there) == 0 && there.st_dev == socket_device_ &&
      there.st_ino == socket_inode_)
    unlink(socket_path_.c_str());
  socket_path_.clear();
}

void QtInstanceLock::Answer() {
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  std::string request;
  const bool asked = PeerIsThisUser(fd) &&
                     ReadLine(fd, request, sizeof(kShowRequest) - 1, kRequestWaitMs) &&
                     request == kShowRequest;
  if (asked) {
    if (on_show_request) {
      const std::function<void()> handler = on_show_request;
      handler();
    }
    static_cast<void>(WriteAll(fd, kShownAnswer));
  }
  close(fd);
}

bool QtInstanceLock::AskRunningToShow() {
  if (held_elsewhere_.empty()) return false;
  const std::string path = SocketBeside(held_elsewhere_);
  sockaddr_un address{};
  if (!AddressOf(path, address)) return false;
  // The socket is the user's own, in the user's own folder.
  struct stat there {};
  if (lstat(path.c_str(), &there) != 0 || !S_ISSOCK(there.st_mode) || there.st_uid != geteuid())
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  std::string answer;
  const bool shown =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      PeerIsThisUser(fd) && WriteAll(fd, kShowRequest) &&
      ReadLine(fd, answer, sizeof(kShownAnswer) - 1, kAnswerWaitMs) && answer == kShownAnswer;
  close(fd);
  return shown;
}

QtInstanceLock::QtInstanceLock(std::string path)
    : default_path_(path.empty()), path_(path.empty() ? DefaultPath() : std::move(path)) {}

QtInstanceLock::~QtInstanceLock() {
  StopListening();
  watcher_.reset();
  if (fd_ >= 0) close(fd_);
}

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

QtInstanceLock::Outcome QtInstanceLock::TakeAt(const std::string& path, std::string& why) {
  const FolderTurn turn(FolderOf(path));
  // Each round either ends, or has taken away something that stood in the lock's place.
  for (int round = 0; round < 8; ++round) {
    const int fd =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int error = errno;
      struct stat there {};
      if (lstat(path.c_str(), &there) != 0) {
        why = Why(error);
        return Outcome::kUnusable;
      }
      if (S_ISDIR(there.st_mode)) {
        if (rmdir(path.c_str()) == 0) continue;
        why = "it is a folder, and not an empty one";
        return Outcome::kUnusable;
      }
      // A link (followed nowhere), a socket: taken away, whatever they name.
      if (!S_ISREG(there.st_mode) && unlink(path.c_str()) == 0) continue;
      why = Why(error);
      return Outcome::kUnusable;
    }
    struct stat held {};
    if (fstat(fd, &held) != 0) {
      why = Why(errno);
      close(fd);
      return Outcome::kUnusable;
    }
    // A named pipe, a device, or another user's file: not a lock file of this user's.
    if (!S_ISREG(held.st_mode) || held.st_uid != geteuid()) {
      close(fd);
      if (unlink(path.c_str()) == 0) continue;
      why = "it is not a regular file of this user's, and cannot be taken away";
      return Outcome::kUnusable;
    }
    int locked = -1;
    do
      locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) return Outcome::kHeldElsewhere;
      why = "it cannot be locked: " + Why(error);
      return Outcome::kUnusable;
    }
    // The file locked is still the one the place names: one removed or replaced meanwhile
    // is no lock of anybody's.
    struct stat now {};
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      if (fd_ >= 0) close(fd_);
      fd_ = fd;
      device_ = held.st_dev;
      inode_ = held.st_ino;
      path_ = path;
      return Outcome::kHeld;
    }
    close(fd);
  }
  why = "something keeps putting other files in its place";
  return Outcome::kUnusable;
}

bool QtInstanceLock::Acquire() {
  if (fd_ >= 0) return true;
  if (refused_) return false;
  if (path_.empty()) {
    Say("no private folder for the single-instance lock (the runtime folder, the temporary "
        "folder and the cache folder are all unusable): not starting");
    refused_ = true;
    return false;
  }
  std::string why;
  switch (TakeAt(path_, why)) {
    case Outcome::kHeld:
      // An instance that had to move its lock holds it in another of the default places.
      if (default_path_) {
        for (const std::string& place : DefaultPlaces()) {
          if (place == path_ || !HeldByAnother(place)) continue;
          close(fd_);
          fd_ = -1;
          held_elsewhere_ = place;
          return false;
        }
      }
      Watch();
      Listen();
      return true;
    case Outcome::kHeldElsewhere:
      held_elsewhere_ = path_;
      return false;
    case Outcome::kUnusable:
      break;
  }
  Say("cannot use the single-instance lock " + path_ + " (" + why + "): not starting");
  refused_ = true;
  return false;
}

void QtInstanceLock::Watch() {
  if (!watcher_) {
    watcher_ = std::make_unique<QFileSystemWatcher>();
    const auto changed = [this] { KeepPlace(); };
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, changed);
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, changed);
  }
  const QString folder = QString::fromStdString(FolderOf(path_));
  if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
  const QString file = QString::fromStdString(path_);
  if (!watcher_->files().contains(file)) watcher_->addPath(file);
}

void QtInstanceLock::KeepPlace() {
  if (fd_ < 0) return;
  struct stat now {};
  if (lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) {
    // The lock is in its place; the socket beside it may have been taken away alone.
    struct stat socket {};
    if (listen_fd_ >= 0 && (lstat(socket_path_.c_str(), &socket) != 0 ||
                            socket.st_dev != socket_device_ || socket.st_ino != socket_inode_))
      Listen();
    return;
  }
  // Where the lock goes now: the default place may have moved with its folder gone.
  std::string path = path_;
  if (default_path_) {
    path = DefaultPath();
  } else if (mkdir(FolderOf(path).c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    path.clear();
  }
  std::string why;
  const Outcome outcome = path.empty() ? Outcome::kUnusable : TakeAt(path, why);
  if (outcome == Outcome::kHeld) {
    said_lost_ = false;
    Watch();
    // The socket goes where the lock is now; one left in its place stays.
    if (SocketBeside(path_) != socket_path_) Listen();
    return;
  }
  if (said_lost_) return;
  said_lost_ = true;
  switch (outcome) {
    case Outcome::kHeld:
      return;
    case Outcome::kHeldElsewhere:
      Say("the single-instance lock " + path + " was removed, and another instance took it");
      return;
    case Outcome::kUnusable:
      Say("the single-instance lock " + path_ + " was removed and cannot be made again" +
          (why.empty() ? std::string() : " (" + why + ")"));
      return;
  }
}

}  // namespace jorv::qt
