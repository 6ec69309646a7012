// One running instance per user: a lock file in a folder only the user can write (the
// runtime directory, else a folder of the user's own), so that no other user's file can
// stop the program. A lock left by an instance that has died is taken over.
#pragma once

#include <memory>
#include <string>

#include "platform/instance.h"

class QLockFile;

namespace jorv::qt {

class QtInstanceLock : public platform::InstanceLock {
 public:
  // path: the lock file; empty for the per-user default.
  explicit QtInstanceLock(std::string path = {});
  ~QtInstanceLock() override;
  // False only when another instance holds the lock. A lock that cannot be taken for any
  // other reason is said once on stderr, and the program runs.
  bool Acquire() override;
  // The lock in LockFolder() of XDG_RUNTIME_DIR, the temporary folder and the user's
  // cache folder; empty when none is usable.
  static std::string DefaultPath();

  // The first usable folder of: runtime_dir itself, <temp_dir>/jorv-<uid>, and
  // <cache_dir>/jorv, each made 0700 when missing. Usable: a real folder (not a link),
  // owned by this user, with no permission for group or others. Empty when none is.
  static std::string LockFolder(const std::string& runtime_dir, const std::string& temp_dir,
                                const std::string& cache_dir);

 private:
  std::string path_;
  std::unique_ptr<QLockFile> lock_;
  bool unchecked_ = false;  // no lock could be taken: every Acquire succeeds
};

}  // namespace jorv::qt
