#include "platform/sim/sim_settings.h"

#include <algorithm>
#include <cctype>

namespace jorv::sim {

namespace {
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

std::optional<std::string> SimSettings::Read(const std::string& application,
                                             const std::string& section,
                                             const std::string& key) const {
  auto it = entries_.find({Lower(application), Lower(section), Lower(key)});
  if (it == entries_.end()) return std::nullopt;
  return it->second.value;
}

platform::Status SimSettings::Write(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& value) {
  if (!writable_) return platform::Fail("settings store is read-only");
  ++write_count_;
  entries_[{Lower(application), Lower(section), Lower(key)}] = Entry{key, value};
  return {};
}

std::map<std::string, std::string> SimSettings::Section(const std::string& application,
                                                        const std::string& section) const {
  std::map<std::string, std::string> result;
  for (const auto& [address, entry] : entries_) {
    if (std::get<0>(address) == Lower(application) && std::get<1>(address) == Lower(section))
      result[entry.key_as_written] = entry.value;
  }
  return result;
}

}  // namespace jorv::sim
