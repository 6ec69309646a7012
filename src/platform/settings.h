// The per-user settings store: text values addressed by application, section and key.
// Keys are matched without regard to letter case.
#pragma once

#include <optional>
#include <string>

#include "platform/result.h"

namespace jorv::platform {

// Where a text lives in a store.
struct SettingsKey {
  std::string application;
  std::string section;
  std::string key;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nothing when the key is absent.
  virtual std::optional<std::string> Read(const std::string& application,
                                          const std::string& section,
                                          const std::string& key) const = 0;
  // Writes at once and durably. A store that cannot be written fails and keeps what it
  // held before. Inside a batch the write is only held (and read back) until the batch
  // ends.
  virtual Status Write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& value) = 0;

  // Writes between BeginBatch and the matching EndBatch reach the store together, in one
  // durable step at EndBatch: a crash leaves all of them or none. When that step fails,
  // none of them is kept. Batches nest; the outermost end writes. A store without
  // batches writes each at once.
  virtual void BeginBatch() {}
  virtual Status EndBatch() { return {}; }

  // What the user must be told about the store, once in a run: that it could not be read
  // (the program runs on defaults) or that settings will not be saved. The text the
  // first time it is asked for after that happened, empty from then on and before.
  virtual std::string TakeNotice() { return {}; }
};

// One batch for the life of a scope: ends it (and writes) on End() or when destroyed.
class SettingsBatch {
 public:
  explicit SettingsBatch(SettingsStore& store) : store_(store) { store_.BeginBatch(); }
  ~SettingsBatch() {
    if (!ended_) static_cast<void>(store_.EndBatch());
  }
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;

  Status End() {
    if (ended_) return {};
    ended_ = true;
    return store_.EndBatch();
  }

 private:
  SettingsStore& store_;
  bool ended_ = false;
};

}  // namespace jorv::platform
