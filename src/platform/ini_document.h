// A settings file as the lines of text it is made of: sections ("[JORV/Options]") and
// "key=value" lines, looked up without regard to letter case, changed one key at a time,
// and written back with every line it was not asked to change kept byte for byte:
// comments, blank lines, lines it cannot read, sections it does not know, a UTF-8
// byte-order mark and each line's ending.
//
// Reading: a line whose first non-blank character is ';' or '#' is a comment. A line
// starting with '[' opens a section named up to the first ']', with nothing but a
// comment after it; any other '[' line is damaged and the lines under it belong to no
// section. In a section, "key=value" sets key (without its surrounding blanks) to the
// exact text after the first '='; the last line of a key wins. What cannot be read is
// passed over (and kept).
//
// Values are stored as they are, with no escapes: a backslash is a backslash, so a
// hand-written "C:\Users\me\new\temp" reads back as written. A value is therefore one
// line: line breaks and NUL are refused rather than escaped. (Every value the program
// writes, numbers, "True"/"False" and the toolbar's "key:1;key:0" list, is one line with
// no backslash, so files written when values were escaped read the same.)
//
// Plain C++ with no file access: the store's file layer reads and writes the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/result.h"

namespace jorv::platform {

class IniDocument {
 public:
  // Takes the bytes of a file. Fails, leaving the document empty, for what is not a
  // UTF-8 (or ASCII) text file: UTF-16 or UTF-32 (a byte-order mark, or NUL bytes).
  // Anything else reads; what it cannot make out is kept as it is.
  Status Parse(std::string_view bytes);

  // The value of key in section ("application/section"), or nothing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets key in section: changes the value of the line that holds it, or adds a line at
  // the end of the section (its last occurrence), or a new section at the end. Fails,
  // changing nothing, for a section, key or value that would not read back as given.
  Status Set(std::string_view section, std::string_view key, std::string_view value);

  // The document as bytes: what Parse read, with the changes Set made.
  std::string Serialise() const;

  // Why section, key and value cannot be stored as given, or ok.
  static Status Check(std::string_view section, std::string_view key, std::string_view value);

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // kCr: only a last line, ending in a carriage return with no line feed after it.
  enum class Ending : std::uint8_t { kNone, kLf, kCrLf, kCr };
  struct Line {
    std::string text;  // without its line ending
    Ending ending = Ending::kNone;
    std::size_t value_at = kNone;  // a key line: where its value starts in text
    std::size_t next = kNone;      // the following line
  };
  struct Section {
    std::size_t last = kNone;                           // where a new key of the section goes after
    std::unordered_map<std::string, std::size_t> keys;  // lower-cased key -> its line
  };

  // Links a new line in after line `at` (kNone: at the end) and returns it.
  std::size_t InsertAfter(std::size_t at, std::string text, std::size_t value_at);

  std::string bom_;
  Ending ending_ = Ending::kLf;  // for new lines: the first ending the file uses
  std::vector<Line> lines_;      // in the order read; new lines are linked in by `next`
  std::size_t head_ = kNone;
  std::size_t tail_ = kNone;
  std::unordered_map<std::string, Section> sections_;  // by lower-cased name
};

}  // namespace jorv::platform
