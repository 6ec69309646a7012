#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/browser_members.h"
#include "platform/text.h"

namespace jorv::app {

namespace {

std::int16_t ReadSmallInteger(const platform::SettingsStore& store, const OptionKey& option) {
  double number = 0;
  ParseNumber(std::string(option.default_text), number);
  const auto default_value = static_cast<std::int16_t>(number);
  const std::string text = ReadOption(store, option);
  if (!ParseNumber(text, number)) return default_value;
  const double whole = std::nearbyint(number);  // default rounding: halves to even
  if (!option.bounds.Holds(whole)) return default_value;
  return static_cast<std::int16_t>(whole);
}

float ReadPosition(const platform::SettingsStore& store, const OptionKey& option,
                   platform::Twips limit) {
  const std::string text = ReadOption(store, option);
  double number = 0;
  if (text.empty() || !ParseNumber(text, number)) return 0;
  if (number > static_cast<double>(limit) || !option.bounds.Holds(number)) return 0;
  return static_cast<float>(number);
}

}  // namespace

OptionValue ReadBooleanOption(const platform::SettingsStore& store, const OptionKey& option,
                              std::string_view read_as) {
  std::string text = ReadOption(store, read_as.empty() ? option.key : read_as, option.default_text);
  if (!OptionValue::IsKnownText(text)) text = option.default_text;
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

std::string ReadOption(const platform::SettingsStore& store, std::string_view key,
                       std::string_view default_text) {
  auto stored = store.Read(kAppName, kSection, std::string(key));
  return stored ? *stored : std::string(default_text);
}

std::string ReadOption(const platform::SettingsStore& store, const OptionKey& option) {
  return ReadOption(store, option.key, option.default_text);
}

std::string ReadBrowserChoice(const platform::SettingsStore& store) {
  return std::string(platform::EqualsIgnoringCase(ReadOption(store, kBrowser), kBrowserChromium)
                         ? kBrowserChromium
                         : kBrowserWebshell);
}

std::string_view BrowserClassOf(std::string_view choice) {
  return choice == kBrowserChromium ? platform::kChromiumClassName : platform::kBrowserClassName;
}

void LoadOptions(AppState& state, const platform::SettingsStore& store,
                 const platform::Desktop& desktop) {
  // In the store's order.
  state.DefaultLaunch = ReadBooleanOption(store, kDefaultLaunch);
  state.FullScreenOn = ReadBooleanOption(store, kFullScreenOn).AsInteger();
  state.StatusBarOn = ReadBooleanOption(store, kStatusBarOn);
  state.MenuOn = ReadBooleanOption(store, kMenuOn);
  state.ToolTips = ReadBooleanOption(store, kToolTips);
  state.ExitBoth = ReadBooleanOption(store, kExitBoth);
  state.MinBoth = ReadBooleanOption(store, kMinBoth);
  state.BarsShown = ReadSmallInteger(store, kBarsShown);
  state.UseBarsShown = ReadBooleanOption(store, kUseBarsShown);
  state.ButtonSize = ReadSmallInteger(store, kButtonSize);
  state.MenuFull = ReadBooleanOption(store, kMenuFull);
  state.BrowserChoice = ReadBrowserChoice(store);
  // The smallest buttons only ever preset the collapsed layout; the next layout decides
  // again.
  if (state.ButtonSize == 1) state.NarrowLayout = true;
  // Positions past the desktop's far edge less 200 twips become 0: a place on any monitor
  // is kept, one on a monitor that has gone comes back into view. With one monitor the
  // far edge is the screen's.
  platform::Twips right = desktop.ScreenWidth();
  platform::Twips bottom = desktop.ScreenHeight();
  for (const platform::Rect& monitor : desktop.Monitors()) {
    right = std::max(right, monitor.left + monitor.width);
    bottom = std::max(bottom, monitor.top + monitor.height);
  }
  state.LastX = ReadPosition(store, kLastX, right - 200);
  state.LastY = ReadPosition(store, kLastY, bottom - 200);
}

platform::Status SaveOption(platform::SettingsStore& store, const OptionKey& option,
                            std::int16_t value) {
  return SaveOption(store, option.key, std::to_string(value));
}

platform::Status SaveOption(platform::SettingsStore& store, std::string_view key,
                            const std::string& text) {
  return store.Write(kAppName, kSection, std::string(key), text);
}

std::string SingleToText(float value) {
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace jorv::app
