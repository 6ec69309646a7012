// Automation, simulated: a registry of class factories by class name (matched without
// regard to letter case, as class names are), which can be told to fail every creation.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation.h"

namespace jorv::sim {

class SimAutomation : public platform::Automation {
 public:
  using Factory = std::function<platform::Result<std::unique_ptr<platform::AutomationObject>>()>;

  platform::Result<std::unique_ptr<platform::AutomationObject>> CreateObject(
      std::string_view class_name) override;
  platform::Status Prepare(std::string_view class_name) override {
    prepared_.emplace_back(class_name);
    return {};
  }

  // --- test hooks ---
  void Register(const std::string& class_name, Factory factory);
  void SetCreationFails(bool fails) { creation_fails_ = fails; }
  // What a failed creation tells the user (TakeNotice), if anything.
  void SetCreationNotice(std::string notice) { creation_notice_ = std::move(notice); }
  std::string TakeNotice() override { return std::exchange(notice_, {}); }
  // Every class name asked for, in order.
  const std::vector<std::string>& Requests() const { return requests_; }
  // Every class name Prepare was told of, in order.
  const std::vector<std::string>& Prepared() const { return prepared_; }

 private:
  std::map<std::string, Factory> factories_;  // lower-cased class name
  std::vector<std::string> requests_;
  std::vector<std::string> prepared_;
  bool creation_fails_ = false;
  std::string creation_notice_;
  std::string notice_;  // told, not yet taken
};

}  // namespace jorv::sim
