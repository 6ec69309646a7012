#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace jorv::app {

namespace {

std::int16_t ReadSmallInteger(const platform::SettingsStore& store, const std::string& key,
                              std::int16_t default_value) {
  const std::string text = ReadOption(store, key, std::to_string(default_value));
  double number = 0;
  if (!ParseNumber(text, number)) return default_value;
  const double whole = std::nearbyint(number);  // default rounding: halves to even
  if (whole < std::numeric_limits<std::int16_t>::min() ||
      whole > std::numeric_limits<std::int16_t>::max())
    return default_value;
  return static_cast<std::int16_t>(whole);
}

float ReadPosition(const platform::SettingsStore& store, const std::string& key,
                   platform::Twips limit) {
  const std::string text = ReadOption(store, key, "0");
  double number = 0;
  if (text.empty() || !ParseNumber(text, number)) return 0;
  if (number > static_cast<double>(limit)) return 0;
  if (number < -static_cast<double>(std::numeric_limits<float>::max())) return 0;
  return static_cast<float>(number);
}

}  // namespace

OptionValue ReadBooleanOption(const platform::SettingsStore& store, const std::string& key,
                              const char* default_text) {
  std::string text = ReadOption(store, key, default_text);
  if (!OptionValue::IsKnownText(text)) text = default_text;
  return OptionValue::FromText(std::move(text));
}

bool ParseNumber(const std::string& text, double& number) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t')
    ++begin;
  if (*begin == '\0') return false;
  char* end = nullptr;
  const double parsed = std::strtod(begin, &end);
  while (*end == ' ' || *end == '\t')
    ++end;
  if (*end != '\0' || !std::isfinite(parsed)) return false;
  number = parsed;
  return true;
}

std::string ReadOption(const platform::SettingsStore& store, const std::string& key,
                       const std::string& default_text) {
  auto stored = store.Read(kAppName, kSection, key);
  return stored ? *stored : default_text;
}

void LoadOptions(AppState& state, const platform::SettingsStore& store,
                 const platform::Desktop& desktop) {
  // 1-11, in the store's order.
  state.DefaultLaunch = ReadBooleanOption(store, "DefaultLaunch", "False");
  state.FullScreenOn = ReadBooleanOption(store, "FullScreenOn", "True").AsInteger();
  state.StatusBarOn = ReadBooleanOption(store, "StatusBarOn", "True");
  state.MenuOn = ReadBooleanOption(store, "MenuOn", "True");
  state.ToolTips = ReadBooleanOption(store, "ToolTips", "True");
  state.ExitBoth = ReadBooleanOption(store, "ExitBoth", "True");
  state.MinBoth = ReadBooleanOption(store, "MinBoth", "True");
  state.BarsShown = ReadSmallInteger(store, "BarsShown", 4);
  state.UseBarsShown = ReadBooleanOption(store, "UseBarsShown", "False");
  state.ButtonSize = ReadSmallInteger(store, "ButtonSize", 1);
  state.MenuFull = ReadBooleanOption(store, "MenuFull", "False");
  // 12. Only ever presets the collapsed layout; the next layout decides again.
  if (state.ButtonSize == 1) state.NarrowLayout = true;
  // 13-15. Positions past the screen's far edge less 200 twips become 0.
  state.LastX = ReadPosition(store, "LastX", desktop.ScreenWidth() - 200);
  state.LastY = ReadPosition(store, "LastY", desktop.ScreenHeight() - 200);
}

platform::Status SaveOption(platform::SettingsStore& store, const std::string& key,
                            std::int16_t value) {
  return store.Write(kAppName, kSection, key, std::to_string(value));
}

platform::Status SaveOption(platform::SettingsStore& store, const std::string& key,
                            const std::string& text) {
  return store.Write(kAppName, kSection, key, text);
}

std::string SingleToText(float value) {
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace jorv::app
