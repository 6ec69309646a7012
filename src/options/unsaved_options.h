// Option writes that the settings store refused. The options dialog applies a change
// whether or not the store took it; what the store refused is kept for the rest of the
// run, read over the store's own texts when the options are loaded again, and written
// again each time the dialog opens.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace jorv::options {

// Writes the option's text; a refused write is remembered, a successful one forgets
// what was remembered under the key.
platform::Status SaveRemembering(platform::SettingsStore& store,
                                 std::map<std::string, std::string>& unsaved, std::string_view key,
                                 const std::string& text);

// Writes every remembered option again; those the store takes are forgotten.
void RetryUnsaved(platform::SettingsStore& store, std::map<std::string, std::string>& unsaved);

// The settings store as the program's options see it: the remembered texts of the
// program's section over the store's own. Reading only.
class UnsavedOverlay : public platform::SettingsStore {
 public:
  UnsavedOverlay(const platform::SettingsStore& store,
                 const std::map<std::string, std::string>& unsaved)
      : store_(store), unsaved_(unsaved) {}

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) const override;
  platform::Status Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) override;

 private:
  const platform::SettingsStore& store_;
  const std::map<std::string, std::string>& unsaved_;
};

}  // namespace jorv::options
