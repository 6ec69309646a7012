// One running instance per user, decided by a lock held on a file in a folder only the
// user can write (the runtime directory, else a folder of the user's own), so that no
// other user's file can stop the program.
//
// The lock is an flock on the open file: the kernel lets it go with the process, however
// the process ends, so nothing in the file counts (it may be empty, or hold anything). The
// file is opened without following a link; what stands in its place and is no lock file
// (a link, a named pipe, a socket, an empty folder) is the user's own folder's leftover and
// is replaced. A start that finds the lock free takes it; one that finds it held ends
// quietly. A lock that cannot be used at all (no private folder, a folder with files in
// its place, a file system without locks) is said on stderr and the program does not
// start, rather than risk a second palette.
//
// Beside the lock, the instance that holds it listens on a socket (the lock's name with
// .sock for .lock) for a later start's one request, to come forward: only a peer of the
// same user is heard, one short line at most, answered at once. The later start asks and
// waits a few seconds at most for the answer, then ends as before.
//
// While it runs, the instance keeps its lock's place: a lock file removed or replaced
// under it (a cleaner emptying the temporary folder) is made again and locked at once, so
// a later start still finds this instance.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/instance.h"

class QFileSystemWatcher;
class QSocketNotifier;

namespace jorv::qt {

class QtInstanceLock : public platform::InstanceLock {
 public:
  // path: the lock file; empty for the per-user default.
  explicit QtInstanceLock(std::string path = {});
  ~QtInstanceLock() override;
  QtInstanceLock(const QtInstanceLock&) = delete;
  QtInstanceLock& operator=(const QtInstanceLock&) = delete;

  // True once this instance holds the lock. False when another instance holds it, or
  // when the lock cannot be used: then refused() is true and why was said on stderr.
  bool Acquire() override;
  // Asks the instance whose lock Acquire found held to come forward, over its socket.
  bool AskRunningToShow() override;
  bool refused() const { return refused_; }
  // The lock file as it is held now (it moves when the folder it was in has gone).
  const std::string& path() const { return path_; }

  // The lock in LockFolder() of XDG_RUNTIME_DIR, the temporary folder and the user's
  // cache folder; empty when none is usable.
  static std::string DefaultPath();

  // The first usable folder of: runtime_dir itself, <temp_dir>/jorv-<uid>, and
  // <cache_dir>/jorv, each made 0700 when missing. Usable: a real folder (not a link),
  // owned by this user, with no permission for group or others. Empty when none is.
  static std::string LockFolder(const std::string& runtime_dir, const std::string& temp_dir,
                                const std::string& cache_dir);
  // The socket beside a lock file: its name with .sock in place of .lock.
  static std::string SocketBeside(const std::string& lock_path);

 private:
  enum class Outcome { kHeld, kHeldElsewhere, kUnusable };
  // Opens and locks the file at path (the fd in fd_ on kHeld); why says what is wrong on
  // kUnusable.
  Outcome TakeAt(const std::string& path, std::string& why);
  // The lock's place no longer names the file held: made again and locked.
  void KeepPlace();
  void Watch();
  // Listens beside the lock held now for later starts' requests.
  void Listen();
  void StopListening();
  // One later start's connection: heard, answered, closed.
  void Answer();

  // The lock file another instance was found to hold, whose socket a request goes to.
  std::string held_elsewhere_;
  int listen_fd_ = -1;
  std::string socket_path_;
  dev_t socket_device_ = 0;
  ino_t socket_inode_ = 0;
  std::unique_ptr<QSocketNotifier> requests_;

  const bool default_path_;
  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool refused_ = false;
  bool said_lost_ = false;  // that the lock's place could not be kept, said once
  std::unique_ptr<QFileSystemWatcher> watcher_;
};

}  // namespace jorv::qt
