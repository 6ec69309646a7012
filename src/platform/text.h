// Letter case as the program's names see it: member names, option keys, settings
// sections and class names are matched without regard to the case of ASCII letters.
// Other bytes (UTF-8 included) must match exactly. And texts cut to a bound in bytes
// without splitting a character.
#pragma once

#include <algorithm>
#include <cstddef>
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

// The longest start of text that is at most max bytes and does not end inside a UTF-8
// character: a cut backs off over the continuation bytes of the character it would split
// (at most three; text that is not UTF-8 there is cut at max itself).
constexpr std::string_view CutUtf8(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t end = max;
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  while (end > 0 && max - end < 3 && continuation(text[end]))
    --end;
  if (continuation(text[end])) end = max;
  return text.substr(0, end);
}

}  // namespace jorv::platform
