// Reading and writing the user's options (option_keys.h lists them) under application
// "JORV", section "Options".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/option_keys.h"
#include "platform/desktop.h"
#include "platform/result.h"
#include "platform/settings.h"

namespace jorv::app {

// Fills the state's field of every option the table reads at load, from the store. What
// a stored text the program never writes means:
//  - a boolean option whose text is not one of "True", "-1", "False", "0" takes the
//    key's default, as if absent;
//  - "BarsShown" and "ButtonSize" must be a number; it is rounded to a whole number
//    (halves to even). A number outside the option's bounds (1..4, 1..3), or text that
//    is no number, takes the default;
//  - "LastX"/"LastY" text that is no number, or a number outside the option's bounds, is
//    taken as 0, like the empty text.
void LoadOptions(AppState& state, const platform::SettingsStore& store,
                 const platform::Desktop& desktop);
// Fills the fields of the options Main reads once, before the palette loads.
void LoadStartupOptions(AppState& state, const platform::SettingsStore& store);

// A boolean option's value: the stored text when it is one of the four texts the program
// knows, else the option's default.
OptionValue ReadBooleanOption(const platform::SettingsStore& store, const OptionRecord& option);

// A choice option's value: its other word when the store says so (letter case ignored),
// else its default; for the browser, kBrowserChromium or kBrowserWebshell.
std::string ReadChoice(const platform::SettingsStore& store, const OptionRecord& option);
// The automation class that makes the browser of that choice.
std::string_view BrowserClassOf(std::string_view choice);

// The store's text for key, or the given default when absent.
std::string ReadOption(const platform::SettingsStore& store, std::string_view key,
                       std::string_view default_text);
// The option's text, read under its key as the program spells it for reading.
std::string ReadOption(const platform::SettingsStore& store, const OptionRecord& option);

// Writes the value's text under the option's key: -1 becomes "-1", 3 becomes "3".
platform::Status SaveOption(platform::SettingsStore& store, const OptionRecord& option,
                            std::int16_t value);
platform::Status SaveOption(platform::SettingsStore& store, std::string_view key,
                            const std::string& text);
// The text the state's field of the option is stored as: a boolean as held ("True", or
// "-1" from a box), a number in decimals, a position as SingleToText gives it, a choice
// as its word. Empty for an option the state does not hold.
std::string StoredText(const AppState& state, const OptionRecord& option);

// Where the option lives in the store, for a reader outside the core.
platform::SettingsKey StoreKeyOf(const OptionRecord& option);

// The decimal text of a single-precision number, as the palette's position is stored:
// 1635 gives "1635", 1635.5 gives "1635.5", -150 gives "-150".
std::string SingleToText(float value);

// Number of a text, when it is one ("  12", "1e3", "-4.5"), read as decimal whatever the
// locale; nothing otherwise ("0x2", "inf", "12px").
bool ParseNumber(const std::string& text, double& number);

}  // namespace jorv::app
