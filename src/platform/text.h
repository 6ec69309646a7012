// Letter case as the program's names see it: member names, option keys, settings
// sections and class names are matched without regard to the case of ASCII letters.
// Other bytes (UTF-8 included) must match exactly.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace jorv::platform {

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = LowerAscii(c);
  return out;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace jorv::platform
