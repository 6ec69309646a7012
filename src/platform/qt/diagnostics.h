// jorv is quiet on the terminal in normal use: the toolkit's warnings and the browser's
// own output are for developers, shown with JORV_DEBUG=1. What the user must know (no
// display, a browser that cannot be started) is still said, once.
#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostics.h"

namespace jorv::qt {

// The failures the program absorbs, one stderr line each with JORV_DEBUG=1
// ("jorv: absorbed in <where>: <why>"); nothing otherwise.
class StderrDiagnostics final : public platform::Diagnostics {
 public:
  void Absorbed(std::string_view where, const platform::Error& error) override;
};

// True when JORV_DEBUG is set to 1.
bool Debugging();

// Says one line to the user on stderr, as "jorv: <line>".
void Say(const std::string& line);

// Drops the toolkit's messages unless Debugging().
void QuietUnlessDebugging();

}  // namespace jorv::qt
