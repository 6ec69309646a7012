#include "platform/sim/sim_instance.h"

namespace jorv::sim {

SimInstanceLock::~SimInstanceLock() {
  if (!held_) return;
  registry_->held.erase(user_);
  registry_->holders.erase(user_);
}

bool SimInstanceLock::Acquire() {
  ++acquire_count_;
  if (held_) return true;
  if (!registry_->held.insert(user_).second) return false;
  held_ = true;
  registry_->holders[user_] = this;
  return true;
}

bool SimInstanceLock::AskRunningToShow() {
  ++show_requests_sent_;
  auto it = registry_->holders.find(user_);
  if (it == registry_->holders.end() || it->second == this) return false;
  const auto handler = it->second->on_show_request;
  if (handler) handler();
  return true;
}

}  // namespace jorv::sim
