/*
 * Answers on or off from either held form, and hands that form on without converting it.
 */
#include "app/option_value.h"

namespace jorv::app {

bool OptionValue::IsOn() const {
  if (const auto* text = std::get_if<std::string>(&held_)) return *text == "True" || *text == "-1";
  // With text ruled out, the integer is the only alternative left for std::get.
  return std::get<std::int16_t>(held_) == -1;
}

platform::Value OptionValue::AsValue() const {
  if (const auto* text = std::get_if<std::string>(&held_)) return *text;
  return std::get<std::int16_t>(held_);
}

bool OptionValue::IsKnownText(const std::string& text) {
  return text == "True" || text == "-1" || text == "False" || text == "0";
}

}  // namespace jorv::app
