// Single-instance detection, simulated: locks on one shared registry conflict, as two
// processes of the same user would.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/instance.h"

namespace jorv::sim {

// The per-user locks held on a simulated machine.
struct SimInstanceRegistry {
  std::set<std::string> held;
};

class SimInstanceLock : public platform::InstanceLock {
 public:
  explicit SimInstanceLock(std::shared_ptr<SimInstanceRegistry> registry, std::string user = "user")
      : registry_(std::move(registry)), user_(std::move(user)) {}
  ~SimInstanceLock() override;
  SimInstanceLock(const SimInstanceLock&) = delete;
  SimInstanceLock& operator=(const SimInstanceLock&) = delete;

  bool Acquire() override;
  bool Held() const { return held_; }
  int AcquireCount() const { return acquire_count_; }
  const std::shared_ptr<SimInstanceRegistry>& Registry() const { return registry_; }

 private:
  std::shared_ptr<SimInstanceRegistry> registry_;
  std::string user_;
  bool held_ = false;
  int acquire_count_ = 0;
};

}  // namespace jorv::sim
