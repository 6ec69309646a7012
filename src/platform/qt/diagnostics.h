// jorv is quiet on the terminal in normal use: the toolkit's warnings and the browser's
// own output are for developers, shown with JORV_DEBUG=1. What the user must know (no
// display, a browser that cannot be started) is still said, once.
#pragma once

#include <string>

namespace jorv::qt {

// True when JORV_DEBUG is set to 1.
bool Debugging();

// Says one line to the user on stderr, as "jorv: <line>".
void Say(const std::string& line);

// Drops the toolkit's messages unless Debugging().
void QuietUnlessDebugging();

}  // namespace jorv::qt
