/*
 * Keeps option texts the store refused in a map owned by the caller. SaveRemembering fills or
 * clears an entry, RetryUnsaved offers the entries to the store again, and UnsavedOverlay lets
 * those left over win when options are read. OptionsDialog::Load retries first, then loads through
 * the overlay.
 */
#include "options/unsaved_options.h"

#include "app/options.h"
#include "platform/text.h"

namespace jorv::options {

platform::Status SaveRemembering(platform::SettingsStore& store,
                                 std::map<std::string, std::string>& unsaved, std::string_view key,
                                 const std::string& text) {
  platform::Status status = app::SaveOption(store, key, text);
  if (status.ok())
    unsaved.erase(std::string(key));
  else
    unsaved[std::string(key)] = text;
  return status;
}

void RetryUnsaved(platform::SettingsStore& store, std::map<std::string, std::string>& unsaved) {
  // erase returns the next entry, so the iterator advances by itself only after a refusal.
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    if (app::SaveOption(store, it->first, it->second).ok())
      it = unsaved.erase(it);
    else
      ++it;
  }
}

std::optional<std::string> UnsavedOverlay::Read(const std::string& application,
                                                const std::string& section,
                                                const std::string& key) const {
  if (application == app::kAppName && section == app::kSection) {
    // The map's own lookup is case-sensitive, hence the scan that ignores case.
    for (const auto& [unsaved_key, text] : unsaved_)
      if (platform::EqualsIgnoringCase(unsaved_key, key)) return text;
  }
  return store_.Read(application, section, key);
}

platform::Status UnsavedOverlay::Write(const std::string& /*application*/,
                                       const std::string& /*section*/, const std::string& /*key*/,
                                       const std::string& /*value*/) {
  return platform::Fail("the overlay is read-only");
}

}  // namespace jorv::options
