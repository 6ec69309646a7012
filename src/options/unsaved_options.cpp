#include "options/unsaved_options.h"

#include "app/options.h"
#include "platform/text.h"

namespace jorv::options {

platform::Status SaveRemembering(app::Program& program, std::string_view key,
                                 const std::string& text) {
  platform::Status status = app::SaveOption(program.platform.settings, key, text);
  if (status.ok())
    program.unsaved_options.erase(std::string(key));
  else
    program.unsaved_options[std::string(key)] = text;
  return status;
}

void RetryUnsaved(app::Program& program) {
  auto& unsaved = program.unsaved_options;
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    if (app::SaveOption(program.platform.settings, it->first, it->second).ok())
      it = unsaved.erase(it);
    else
      ++it;
  }
}

std::optional<std::string> UnsavedOverlay::Read(const std::string& application,
                                                const std::string& section,
                                                const std::string& key) const {
  if (application == app::kAppName && section == app::kSection) {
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
