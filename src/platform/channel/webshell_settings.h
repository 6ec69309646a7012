// webshell's own settings, apart from the palette's options: one line "Key=value" each in
// webshell.conf, in webshell's folder under the user's config folder. webshell reads and
// writes them; the palette's Qt desktop reads the home page, to give the user's Chromium
// the page webshell would show. The table drives both readers and the writer.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <string_view>

namespace jorv::channel {

enum class WebshellSettingId : std::size_t { kHomePage, kCount };

// How a setting's text is read.
enum class WebshellSettingType {
  kAddress,  // an address with a scheme
};

struct WebshellSettingRecord {
  WebshellSettingId id;
  const char* key;
  WebshellSettingType type;
  const char* default_text;  // what stands in while the file has no usable line
};

inline constexpr WebshellSettingRecord kWebshellSettings[] = {
    {WebshellSettingId::kHomePage, "HomePage", WebshellSettingType::kAddress,
     "qrc:/pages/home.html"},
};

static_assert(std::size(kWebshellSettings) == static_cast<std::size_t>(WebshellSettingId::kCount));
consteval bool InIdOrder() {
  for (std::size_t i = 0; i < std::size(kWebshellSettings); ++i)
    if (static_cast<std::size_t>(kWebshellSettings[i].id) != i) return false;
  return true;
}
static_assert(InIdOrder(), "each record at its id's index");

constexpr const WebshellSettingRecord& WebshellSetting(WebshellSettingId id) {
  return kWebshellSettings[static_cast<std::size_t>(id)];
}

// The settings file's folder under the user's config folder, and its name.
inline constexpr char kWebshellSettingsFolder[] = "JORV/webshell";
inline constexpr char kWebshellSettingsFile[] = "webshell.conf";

// Calls found(record, value) for each line of the file's text that sets a setting of the
// table, in the file's order; other lines are passed over. A line's end ("\n" or "\r\n")
// is not part of its value.
void ForEachWebshellSetting(
    std::string_view text,
    const std::function<void(const WebshellSettingRecord&, std::string_view value)>& found);

}  // namespace jorv::channel
