#include "options/unsaved_options.h"

#include <algorithm>
#include <cctype>

#include "app/options.h"

namespace jorv::options {

namespace {
bool SameKey(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}
}  // namespace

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
      if (SameKey(unsaved_key, key)) return text;
  }
  return store_.Read(application, section, key);
}

platform::Status UnsavedOverlay::Write(const std::string& /*application*/,
                                       const std::string& /*section*/, const std::string& /*key*/,
                                       const std::string& /*value*/) {
  return platform::Fail("the overlay is read-only");
}

}  // namespace jorv::options
