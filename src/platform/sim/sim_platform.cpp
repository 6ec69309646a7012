#include "platform/sim/sim_platform.h"

#include "platform/browser_members.h"

namespace jorv::sim {

SimPlatform::SimPlatform() : SimPlatform(std::make_shared<SimInstanceRegistry>()) {}

SimPlatform::SimPlatform(std::shared_ptr<SimInstanceRegistry> registry)
    : tray_(desktop_),
      registry_(std::move(registry)),
      instance_(registry_),
      platform_{desktop_, tray_, automation_, settings_, instance_, diagnostics_} {
  automation_.Register(std::string(platform::kBrowserClassName),
                       [this]() -> platform::Result<std::unique_ptr<platform::AutomationObject>> {
                         if (browser_creation_fails_)
                           return platform::Fail("the browser cannot be started");
                         auto browser = std::make_shared<SimBrowser>(desktop_);
                         browsers_.push_back(browser);
                         if (on_browser_created) on_browser_created(*browser);
                         return std::unique_ptr<platform::AutomationObject>(
                             std::make_unique<SimBrowserObject>(browser));
                       });
}

SimPlatform::~SimPlatform() {
  for (auto& browser : browsers_)
    browser->Detach();
}

}  // namespace jorv::sim
