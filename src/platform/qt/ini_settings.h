// The settings store as a per-user text file of sections ("[JORV/Options]") and
// "key=value" lines. Keys and sections are matched without regard to letter case; a
// line that cannot be read is passed over. Every write replaces the file atomically, so
// a write that fails leaves the file, and the store, as they were.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings.h"

namespace jorv::qt {

class IniSettings : public platform::SettingsStore {
 public:
  // The file need not exist yet; its directory is made on the first write.
  explicit IniSettings(std::string path);
  // The per-user file: QStandardPaths::AppConfigLocation / settings.ini.
  static std::string DefaultPath();

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) const override;
  platform::Status Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) override;

  const std::string& Path() const { return path_; }

 private:
  struct Entry {
    std::string key;  // as first written
    std::string value;
  };
  struct Section {
    std::string name;  // "application/section", as first written
    std::vector<Entry> entries;
  };
  void Load();
  std::string Serialise(const std::vector<Section>& sections) const;

  std::string path_;
  std::vector<Section> sections_;
};

}  // namespace jorv::qt
