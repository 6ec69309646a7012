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

// Text from a page as the palette shows it: each character that only steers the
// direction of what follows (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069)
// is written out as "<U+202E>", so no page can make its status or address show reversed
// or reordered. Everything else stays as it is.
inline std::string ShownDirectionControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const char* name = nullptr;
    std::size_t length = 0;
    if (byte(0) == 0xD8 && i + 1 < text.size() && byte(1) == 0x9C) {
      name = "<U+061C>";
      length = 2;
    } else if (byte(0) == 0xE2 && i + 2 < text.size()) {
      static constexpr const char* kNames80[] = {"<U+200E>", "<U+200F>"};
      static constexpr const char* kNamesAA[] = {"<U+202A>", "<U+202B>", "<U+202C>", "<U+202D>",
                                                 "<U+202E>"};
      static constexpr const char* kNamesA6[] = {"<U+2066>", "<U+2067>", "<U+2068>", "<U+2069>"};
      length = 3;
      if (byte(1) == 0x80 && (byte(2) == 0x8E || byte(2) == 0x8F))
        name = kNames80[byte(2) - 0x8E];
      else if (byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE)
        name = kNamesAA[byte(2) - 0xAA];
      else if (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9)
        name = kNamesA6[byte(2) - 0xA6];
    }
    if (name) {
      out += name;
      i += length - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace jorv::platform
