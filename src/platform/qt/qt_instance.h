// One running instance per user: a lock file in the user's runtime directory. A lock
// left by an instance that has died is taken over.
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
  bool Acquire() override;
  static std::string DefaultPath();

 private:
  std::string path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace jorv::qt
