// Single-instance detection, simulated: locks on one shared registry conflict, as two
// processes of the same user would.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/instance.h"

namespace jorv::sim {

// The per-user locks held on a simulated machine.
class SimInstanceLock;

struct SimInstanceRegistry {
  std::set<std::string> held;
  // Who holds each user's lock: a later start's request reaches it.
  std::map<std::string, SimInstanceLock*> holders;
};

class SimInstanceLock : public platform::InstanceLock {
 public:
  explicit SimInstanceLock(std::shared_ptr<SimInstanceRegistry> registry, std::string user = "user")
      : registry_(std::move(registry)), user_(std::move(user)) {}
  ~SimInstanceLock() override;
  SimInstanceLock(const SimInstanceLock&) = delete;
  SimInstanceLock& operator=(const SimInstanceLock&) = delete;

  bool Acquire() override;
  // The holder's on_show_request runs at once; true when there was a holder to run it.
  bool AskRunningToShow() override;
  bool Held() const { return held_; }
  int ShowRequestsSent() const { return show_requests_sent_; }
  int AcquireCount() const { return acquire_count_; }
  const std::shared_ptr<SimInstanceRegistry>& Registry() const { return registry_; }

 private:
  std::shared_ptr<SimInstanceRegistry> registry_;
  std::string user_;
  bool held_ = false;
  int acquire_count_ = 0;
  int show_requests_sent_ = 0;
};

}  // namespace jorv::sim
