#include "platform/sim/sim_automation.h"

#include <algorithm>
#include <cctype>

namespace jorv::sim {

namespace {
std::string Lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}
}  // namespace

void SimAutomation::Register(const std::string& class_name, Factory factory) {
  factories_[Lower(class_name)] = std::move(factory);
}

platform::Result<std::unique_ptr<platform::AutomationObject>> SimAutomation::CreateObject(
    std::string_view class_name) {
  requests_.emplace_back(class_name);
  if (creation_fails_) return platform::Fail("cannot create " + std::string(class_name));
  auto it = factories_.find(Lower(class_name));
  if (it == factories_.end())
    return platform::Fail("class not registered: " + std::string(class_name));
  return it->second();
}

}  // namespace jorv::sim
