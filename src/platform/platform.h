// Every service the core reaches through the platform, in one place. The core holds
// references only; whoever builds the platform owns the services.
#pragma once

#include "platform/automation.h"
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/instance.h"
#include "platform/settings.h"
#include "platform/tray.h"

namespace jorv::platform {

struct Platform {
  Desktop& desktop;
  Tray& tray;
  Automation& automation;
  SettingsStore& settings;
  InstanceLock& instance;
  Diagnostics& diagnostics;
};

}  // namespace jorv::platform
