// The whole platform boundary in memory, for the behaviour tests:
//
//   sim::SimPlatform sim;
//   app::Program program(sim.platform());
//
// Declare the SimPlatform before the program, so it outlives the program's windows.
// Every browser the program creates ("InternetExplorer.application") is kept here for
// the test to inspect, also after the program dropped it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_automation.h"
#include "platform/sim/sim_browser.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_diagnostics.h"
#include "platform/sim/sim_instance.h"
#include "platform/sim/sim_settings.h"
#include "platform/sim/sim_tray.h"
#include "platform/sim/sim_window.h"

namespace jorv::sim {

inline constexpr const char* kBrowserClassName = "InternetExplorer.application";
inline constexpr const char* kChromiumClassName = "Chromium.application";

class SimPlatform {
 public:
  // A machine of its own: its own instance registry.
  SimPlatform();
  // A second program on the same machine: shares the instance registry.
  explicit SimPlatform(std::shared_ptr<SimInstanceRegistry> registry);
  ~SimPlatform();
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  platform::Platform& platform() { return platform_; }
  SimDesktop& desktop() { return desktop_; }
  SimTray& tray() { return tray_; }
  SimAutomation& automation() { return automation_; }
  SimSettings& settings() { return settings_; }
  SimInstanceLock& instance() { return instance_; }
  SimDiagnostics& diagnostics() { return diagnostics_; }
  const std::shared_ptr<SimInstanceRegistry>& instance_registry() const { return registry_; }

  // Browsers created so far, oldest first; the newest, or null.
  const std::vector<std::shared_ptr<SimBrowser>>& browsers() const { return browsers_; }
  SimBrowser* browser() const { return browsers_.empty() ? nullptr : browsers_.back().get(); }
  // Creation of the browser class fails from now on (or works again).
  void SetBrowserCreationFails(bool fails) { browser_creation_fails_ = fails; }
  // Runs on each new browser before the program gets it (to set failures, pages...).
  std::function<void(SimBrowser&)> on_browser_created;

 private:
  SimDesktop desktop_;
  SimTray tray_;
  SimAutomation automation_;
  SimSettings settings_;
  std::shared_ptr<SimInstanceRegistry> registry_;
  SimInstanceLock instance_;
  SimDiagnostics diagnostics_;
  platform::Platform platform_;
  std::vector<std::shared_ptr<SimBrowser>> browsers_;
  bool browser_creation_fails_ = false;
};

}  // namespace jorv::sim
