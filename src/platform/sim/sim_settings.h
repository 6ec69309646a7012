// In-memory settings store with case-insensitive keys; can be told to refuse writes.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/settings.h"

namespace jorv::sim {

class SimSettings : public platform::SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) const override;
  platform::Status Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) override;

  // Test hooks.
  void SetWritable(bool writable) { writable_ = writable; }
  int WriteCount() const { return write_count_; }
  // Every key of one application and section, with the letter case it was last written
  // under, and its text.
  std::map<std::string, std::string> Section(const std::string& application,
                                             const std::string& section) const;

 private:
  struct Entry {
    std::string key_as_written;
    std::string value;
  };
  using Address = std::tuple<std::string, std::string, std::string>;  // lower-cased key
  std::map<Address, Entry> entries_;
  bool writable_ = true;
  int write_count_ = 0;
};

}  // namespace jorv::sim
