// Detection of a running instance of the program, for the same user.
#pragma once

namespace jorv::platform {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Takes the per-user lock. False when another instance holds it. The lock is held
  // until this object is destroyed or the process ends.
  virtual bool Acquire() = 0;
};

}  // namespace jorv::platform
