/*
 * Walks the text line by line and compares each line's start with every key of the settings table,
 * handing out values as views into the caller's text.
 */
#include "platform/channel/webshell_settings.h"

#include <string>

namespace jorv::channel {

void ForEachWebshellSetting(
    std::string_view text,
    const std::function<void(const WebshellSettingRecord&, std::string_view value)>& found) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    for (const WebshellSettingRecord& record : kWebshellSettings) {
      const std::string prefix = std::string(record.key) + "=";
      // The match is exact: "HomePage=" yields an empty value, "HomePage =x" nothing.
      if (line.starts_with(prefix)) found(record, line.substr(prefix.size()));
    }
  }
}

}  // namespace jorv::channel
