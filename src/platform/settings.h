// The per-user settings store: text values addressed by application, section and key.
// Keys are matched without regard to letter case.
#pragma once

#include <optional>
#include <string>

#include "platform/result.h"

namespace jorv::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nothing when the key is absent.
  virtual std::optional<std::string> Read(const std::string& application,
                                          const std::string& section,
                                          const std::string& key) const = 0;
  // Writes at once and durably. A store that cannot be written fails and keeps what it
  // held before.
  virtual Status Write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& value) = 0;
};

}  // namespace jorv::platform
