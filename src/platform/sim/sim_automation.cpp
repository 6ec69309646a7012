#include "platform/sim/sim_automation.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace jorv::sim {

void SimAutomation::Register(const std::string& class_name, Factory factory) {
  factories_[platform::LowerAscii(class_name)] = std::move(factory);
}

platform::Result<std::unique_ptr<platform::AutomationObject>> SimAutomation::CreateObject(
    std::string_view class_name) {
  requests_.emplace_back(class_name);
  if (creation_fails_) {
    notice_ = creation_notice_;
    return platform::Fail("cannot create " + std::string(class_name));
  }
  auto it = factories_.find(platform::LowerAscii(class_name));
  if (it == factories_.end())
    return platform::Fail("class not registered: " + std::string(class_name));
  return it->second();
}

}  // namespace jorv::sim
