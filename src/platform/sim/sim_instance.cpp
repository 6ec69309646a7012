/*
 * Claims the user's name in the shared registry; repeat calls succeed, and only the holder erases
 * it.
 */
#include "platform/sim/sim_instance.h"

namespace jorv::sim {

SimInstanceLock::~SimInstanceLock() {
  if (held_) registry_->held.erase(user_);
}

bool SimInstanceLock::Acquire() {
  ++acquire_count_;
  if (held_) return true;
  if (!registry_->held.insert(user_).second) return false;
  held_ = true;
  return true;
}

}  // namespace jorv::sim
