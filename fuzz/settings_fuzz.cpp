// The settings file's reader and writer: whatever the file holds, setting keys in it
// keeps every line it does not own (byte for byte, in order), reads back what was set,
// and a file read and written with no change comes back identical.
//
// Input: the file's bytes, then, taken from the end, the writes to make (which section,
// key and value, mostly from a small vocabulary so that they meet the file's own names).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_document.h"

namespace {

using jorv::platform::IniDocument;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "settings_fuzz: %s\n", what);
  std::abort();
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

// One of the vocabulary's words, or a short string of any bytes.
std::string Pick(FuzzedDataProvider& in, const std::vector<std::string>& words) {
  const auto choice = in.ConsumeIntegralInRange<std::size_t>(0, words.size());
  if (choice < words.size()) return words[choice];
  std::string text(in.ConsumeIntegralInRange<std::size_t>(0, 6), ' ');
  for (char& c : text)
    c = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
  return text;
}

// The lines of text with their endings kept (LF, CRLF or a CR alone); the last may have
// none.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    std::size_t length = text.size();
    if (end != std::string_view::npos)
      length = text.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
    lines.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::string_view Body(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

struct Written {
  std::string section, key, value;
};

// Every line of before is in after, in order and unchanged, except: the last may have
// gained a line ending (LF, CRLF or CR), and a line of a key that was set may hold another value.
// Every other line of after is one the writes added: blank, a section header or a key line of what
// was set.
void CheckLinesKept(std::string_view before, std::string_view after,
                    const std::vector<Written>& writes) {
  std::set<std::string> keys, headers;
  for (const Written& w : writes) {
    keys.insert(Lower(w.key));
    headers.insert("[" + w.section + "]");
  }
  const std::vector<std::string> old_lines = Lines(before);
  const std::vector<std::string> new_lines = Lines(after);
  std::size_t i = 0;
  for (const std::string& line : new_lines) {
    if (i < old_lines.size()) {
      const std::string& old = old_lines[i];
      const bool last_unended = i + 1 == old_lines.size() && !old.ends_with('\n');
      if (line == old ||
          (last_unended && (line == old + "\n" || line == old + "\r\n" || line == old + "\r"))) {
        ++i;
        continue;
      }
      const auto old_equals = old.find('=');
      const bool same_ending =
          last_unended || line.size() - Body(line).size() == old.size() - Body(old).size();
      if (old_equals != std::string::npos &&
          line.compare(0, old_equals + 1, old, 0, old_equals + 1) == 0 && same_ending &&
          keys.count(Lower(Trim(std::string_view(old).substr(0, old_equals))))) {
        ++i;  // a key line that was set
        continue;
      }
    }
    const std::string_view body = Body(line);
    const auto equals = body.find('=');
    const bool added =
        Trim(body).empty() || headers.count(std::string(body)) ||
        (equals != std::string_view::npos && keys.count(Lower(body.substr(0, equals))));
    Require(added, "a line of the file was changed, dropped or moved");
  }
  Require(i == old_lines.size(), "a line of the file was dropped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  static const std::vector<std::string> sections = {"JORV/Options", "jorv/options", "s",  "S",
                                                    "JORV/Fresh",   " s",           "a b"};
  static const std::vector<std::string> keys = {"LastX", "lastx", "k", "K", " k ", "Key 2", "x"};
  static const std::vector<std::string> values = {
      "1", "", "C:\\Users\\me\\new\\temp", "a=b", " x ", "v\r", "two\nlines", "\\n", "; c", "[s]"};
  std::vector<Written> writes(in.ConsumeIntegralInRange<std::size_t>(1, 4));
  for (Written& w : writes) {
    w.section = Pick(in, sections);
    w.key = Pick(in, keys);
    w.value = Pick(in, values);
  }
  const std::string file = in.ConsumeRemainingBytesAsString();

  IniDocument document;
  if (!document.Parse(file)) {
    Require(file.find('\0') != std::string::npos || file.starts_with("\xFF\xFE") ||
                file.starts_with("\xFE\xFF"),
            "a text file was refused");
    return 0;
  }
  Require(document.Serialise() == file, "a file read and written back changed");

  std::map<std::pair<std::string, std::string>, std::string> expected;
  std::vector<Written> done;
  for (const Written& w : writes) {
    const std::string unchanged = document.Serialise();
    const bool usable = IniDocument::Check(w.section, Trim(w.key), w.value).ok();
    const bool set = document.Set(w.section, w.key, w.value).ok();
    Require(set == usable, "Set and Check disagree");
    if (!set) {
      Require(document.Serialise() == unchanged, "a refused write changed the file");
      continue;
    }
    Require(w.value.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos,
            "a value with a line break was taken");
    expected[{Lower(w.section), Lower(Trim(w.key))}] = w.value;
    done.push_back(Written{w.section, Trim(w.key), w.value});
  }

  const std::string out = document.Serialise();
  IniDocument again;
  Require(again.Parse(out).ok(), "a written file cannot be read");
  Require(again.Serialise() == out, "a written file does not read back as written");
  for (const auto& [address, value] : expected) {
    Require(document.Get(address.first, address.second) == value, "a set value reads otherwise");
    Require(again.Get(address.first, address.second) == value,
            "a set value reads otherwise from the file");
  }
  const std::string_view bom = "\xEF\xBB\xBF";
  Require(std::string_view(out).starts_with(bom) == std::string_view(file).starts_with(bom),
          "the byte-order mark was lost or added");
  const std::size_t skip = std::string_view(file).starts_with(bom) ? bom.size() : 0;
  CheckLinesKept(std::string_view(file).substr(skip), std::string_view(out).substr(skip), done);
  return 0;
}
