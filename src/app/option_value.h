// How a boolean option is held: the text the store returned, or the 16-bit -1/0 that
// the options dialog's check box reported.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/automation.h"

namespace jorv::app {

class OptionValue {
 public:
  OptionValue() = default;  // the empty text, which reads as off
  static OptionValue FromText(std::string text) { return OptionValue(std::move(text)); }
  static OptionValue FromInteger(std::int16_t value) { return OptionValue(value); }

  // "True", "-1" and -1 read as on.
  bool IsOn() const;
  // Everything else reads as off: "False", "0", 0 and the empty text.
  bool IsOff() const { return !IsOn(); }
  // -1 for on, 0 for off.
  std::int16_t AsInteger() const { return IsOn() ? std::int16_t{-1} : std::int16_t{0}; }

  // The value as held, as passed on unchanged to the browser: the text or the integer.
  platform::Value AsValue() const;

  bool IsText() const { return std::holds_alternative<std::string>(held_); }
  const std::string* Text() const { return std::get_if<std::string>(&held_); }

  // True for the six forms the program produces ("True", "-1", -1, "False", "0", 0).
  static bool IsKnownText(const std::string& text);

  friend bool operator==(const OptionValue&, const OptionValue&) = default;

 private:
  explicit OptionValue(std::string text) : held_(std::move(text)) {}
  explicit OptionValue(std::int16_t value) : held_(value) {}
  std::variant<std::string, std::int16_t> held_;
};

}  // namespace jorv::app
