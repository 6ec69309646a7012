#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/browser_members.h"
#include "platform/text.h"

namespace jorv::app {

namespace {

std::int16_t ReadSmallInteger(const platform::SettingsStore& store, const OptionRecord& option) {
  double number = 0;
  // A failed parse leaves number untouched, so a default that is no number counts as 0.
  ParseNumber(std::string(option.default_text), number);
  const auto default_value = static_cast<std::int16_t>(number);
  const std::string text = ReadOption(store, option);
  if (!ParseNumber(text, number)) return default_value;
  // Rounding precedes the bounds test: with bounds 1..3, "3.4" becomes 3 and is kept, while "3.5"
  // becomes 4 and gives the default.
  const double whole = std::nearbyint(number);  // default rounding: halves to even
  if (!option.bounds.Holds(whole)) return default_value;
  return static_cast<std::int16_t>(whole);
}

float ReadPosition(const platform::SettingsStore& store, const OptionRecord& option,
                   platform::Twips limit) {
  const std::string text = ReadOption(store, option);
  double number = 0;
  if (text.empty() || !ParseNumber(text, number)) return 0;
  // The limit itself is still accepted: with a far edge of 15360 the limit is 15160, so 15160 is
  // kept and 15161 gives 0.
  if (number > static_cast<double>(limit) || !option.bounds.Holds(number)) return 0;
  return static_cast<float>(number);
}

// The option's field in the state, const or not as the state is.
template <typename T, typename State>
auto& FieldOf(State& state, const OptionRecord& option) {
  // std::get throws when the record's member pointer is not of type T, so T must match the record;
  // where a type allows several kinds of field, callers test with holds_alternative first.
  return state.*std::get<T AppState::*>(option.field);
}

// Reads the option from the store into its field. A position past the far edge less 200
// twips (right across the desktop, bottom down it) is 0.
void Fill(AppState& state, const platform::SettingsStore& store, const OptionRecord& option,
          platform::Twips right, platform::Twips bottom) {
  switch (option.type) {
    case OptionType::kBoolean: {
      OptionValue value = ReadBooleanOption(store, option);
      // An OptionValue field keeps the text as read; a 16-bit field gets only -1 or 0.
      if (std::holds_alternative<OptionValue AppState::*>(option.field))
        FieldOf<OptionValue>(state, option) = std::move(value);
      else
        FieldOf<std::int16_t>(state, option) = value.AsInteger();
      return;
    }
    case OptionType::kSmallInteger:
      FieldOf<std::int16_t>(state, option) = ReadSmallInteger(store, option);
      return;
    case OptionType::kPosition:
      FieldOf<float>(state, option) =
          ReadPosition(store, option, (option.vertical ? bottom : right) - 200);
      return;
    case OptionType::kChoice:
      FieldOf<std::string>(state, option) = ReadChoice(store, option);
      return;
    case OptionType::kText:
      // A text option without a string field is passed over here, and StoredText gives empty text
      // for it.
      if (std::holds_alternative<std::string AppState::*>(option.field))
        FieldOf<std::string>(state, option) = ReadOption(store, option);
      return;
  }
}

}  // namespace

OptionValue ReadBooleanOption(const platform::SettingsStore& store, const OptionRecord& option) {
  std::string text = ReadOption(store, option);
  // The match is exact, so "true" in lower case also takes the default.
  if (!OptionValue::IsKnownText(text)) text = option.default_text;
  return OptionValue::FromText(std::move(text));
}

bool ParseNumber(const std::string& text, double& number) {
  // Decimal only, whatever the locale: the program writes its numbers so (SingleToText),
  // and never in hexadecimal ("0x2" is no number of its own).
  std::string_view rest(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!rest.empty() && blank(rest.front()))
    rest.remove_prefix(1);
  while (!rest.empty() && blank(rest.back()))
    rest.remove_suffix(1);
  if (rest.starts_with('+')) rest.remove_prefix(1);
  if (rest.empty()) return false;
  double parsed = 0;
  const auto [end, error] =
      std::from_chars(rest.data(), rest.data() + rest.size(), parsed, std::chars_format::general);
  if (error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(parsed))
    return false;
  number = parsed;
  return true;
}

std::string ReadOption(const platform::SettingsStore& store, std::string_view key,
                       std::string_view default_text) {
  auto stored = store.Read(kAppName, kSection, std::string(key));
  // Only an absent key takes the default; a stored empty text is returned as it is.
  return stored ? *stored : std::string(default_text);
}

std::string ReadOption(const platform::SettingsStore& store, const OptionRecord& option) {
  return ReadOption(store, option.read_as.empty() ? option.key : option.read_as,
                    option.default_text);
}

std::string ReadChoice(const platform::SettingsStore& store, const OptionRecord& option) {
  // Returns the record's own spelling, not the stored one, so later comparisons such as
  // BrowserClassOf's can be exact.
  return std::string(platform::EqualsIgnoringCase(ReadOption(store, option), option.other_choice)
                         ? option.other_choice
                         : option.default_text);
}

std::string_view BrowserClassOf(std::string_view choice) {
  return choice == kBrowserChromium ? platform::kChromiumClassName : platform::kBrowserClassName;
}

void LoadOptions(AppState& state, const platform::SettingsStore& store,
                 const platform::Desktop& desktop) {
  // Positions past the desktop's far edge less 200 twips become 0: a place on any monitor
  // is kept, one on a monitor that has gone comes back into view. With one monitor the
  // far edge is the screen's.
  platform::Twips right = desktop.ScreenWidth();
  platform::Twips bottom = desktop.ScreenHeight();
  // Starting from the screen size covers an empty monitor list, and max can only push the edges
  // out. A 15360-wide screen with an equal monitor to its right gives 30720, so positions up to
  // 30520 are kept.
  for (const platform::Rect& monitor : desktop.Monitors()) {
    right = std::max(right, monitor.left + monitor.width);
    bottom = std::max(bottom, monitor.top + monitor.height);
  }
  for (const OptionRecord& option : kOptionTable)
    if (option.read_at == OptionReadAt::kLoad) Fill(state, store, option, right, bottom);
  // The smallest buttons only ever preset the collapsed layout; the next layout decides
  // again.
  if (state.ButtonSize == 1) state.NarrowLayout = true;
}

void LoadStartupOptions(AppState& state, const platform::SettingsStore& store) {
  // The zero edges matter only to a position record, whose limit would then be -200.
  for (const OptionRecord& option : kOptionTable)
    if (option.read_at == OptionReadAt::kStartup) Fill(state, store, option, 0, 0);
}

platform::Status SaveOption(platform::SettingsStore& store, const OptionRecord& option,
                            std::int16_t value) {
  return SaveOption(store, option.key, std::to_string(value));
}

platform::Status SaveOption(platform::SettingsStore& store, std::string_view key,
                            const std::string& text) {
  return store.Write(kAppName, kSection, std::string(key), text);
}

std::string StoredText(const AppState& state, const OptionRecord& option) {
  switch (option.type) {
    case OptionType::kBoolean:
      if (std::holds_alternative<OptionValue AppState::*>(option.field)) {
        const OptionValue& value = FieldOf<OptionValue>(state, option);
        // Held text goes back word for word, so "True" is not turned into "-1" by a load and a
        // save.
        return value.IsText() ? *value.Text() : std::to_string(value.AsInteger());
      }
      return std::to_string(FieldOf<std::int16_t>(state, option));
    case OptionType::kSmallInteger:
      return std::to_string(FieldOf<std::int16_t>(state, option));
    case OptionType::kPosition:
      return SingleToText(FieldOf<float>(state, option));
    case OptionType::kChoice:
      return FieldOf<std::string>(state, option);
    case OptionType::kText:
      if (std::holds_alternative<std::string AppState::*>(option.field))
        return FieldOf<std::string>(state, option);
      return {};
  }
  return {};
}

// Uses key, the spelling SaveOption writes under, and not read_as.
platform::SettingsKey StoreKeyOf(const OptionRecord& option) {
  return {kAppName, kSection, std::string(option.key)};
}

std::string SingleToText(float value) {
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits that read back as the same float, so
  // 0.1f becomes "0.1"; the fixed format rules out an exponent, and 64 characters hold any finite
  // float.
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace jorv::app
