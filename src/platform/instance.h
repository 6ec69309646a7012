// Detection of a running instance of the program, for the same user.
#pragma once

#include <functional>

namespace jorv::platform {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Takes the per-user lock. False when another instance holds it. The lock is held
  // until this object is destroyed or the process ends.
  virtual bool Acquire() = 0;
  // When Acquire found the lock held by another instance: asks that instance to come
  // forward (back from the tray, raised, with the keyboard). True once it has said it
  // did; false when it did not answer in time, or could not be reached.
  virtual bool AskRunningToShow() = 0;
  // In the instance that holds the lock: a later start asked it to come forward. Runs as
  // an event of the user-interface thread.
  std::function<void()> on_show_request;
};

}  // namespace jorv::platform
