// A settings file as the lines of text it is made of: sections ("[JORV/Options]") and
// "key=value" lines, looked up without regard to letter case, changed one key at a time,
// and written back with every line it was not asked to change kept byte for byte:
// comments, blank lines, lines it cannot read, sections it does not know, a UTF-8
// byte-order mark and each line's ending.
//
// Reading: a line ends at a line feed, a carriage return and line feed, or a carriage
// return alone (old Mac files); each line keeps its own ending, and lines the document
// adds take the file's first. A line whose first non-blank character is ';' or '#' is a
// comment. A line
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
// Reading takes time in proportion to the file's size, and touches memory in order: the
// lines are stretches of the file's own bytes, and the keys an index of hashes sorted
// once the file is read (a radix sort), searched by halving.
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
  // Files and documents are smaller than this (a settings file is a few hundred bytes).
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  // Takes the bytes of a file. Fails, leaving the document empty, for what is not a
  // UTF-8 (or ASCII) text file: UTF-16 or UTF-32 (a byte-order mark, or NUL bytes), as
  // kMalformed, and for kMaxBytes or more, as kTooLarge.
  // Anything else reads; what it cannot make out is kept as it is.
  Status Parse(std::string file);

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
  using Index = std::uint32_t;
  static constexpr Index kNone = static_cast<Index>(-1);
  // kCr: a carriage return alone. A last line cut short after the carriage return of a
  // CRLF (a file that ends otherwise) reads as kCr too, and is made whole when a line is
  // added after it.
  enum class Ending : std::uint8_t { kNone, kLf, kCrLf, kCr };
  // A line as a stretch of text_ (without its line ending). A line that is changed or
  // added gets a new stretch at the end of text_.
  struct Line {
    Index begin = 0;
    Index size = 0;
    Index value_at = kNone;  // a key line: where its value starts in the line
    Index section = kNone;   // a key line: the number of its section
    Index next = kNone;      // the following line
    Ending ending = Ending::kNone;
  };
  struct Section {
    Index id = 0;        // its number, as key lines name it
    Index last = kNone;  // where a new key of the section goes after
  };
  // A key line in the key index: the hash of its section and key, and where it is.
  struct KeyEntry {
    std::uint32_t hash = 0;
    Index line = kNone;
  };

  std::string_view TextOf(const Line& line) const { return {text_.data() + line.begin, line.size}; }
  // The key of a key line, as written (without its surrounding blanks).
  std::string_view KeyOf(const Line& line) const;
  // Links a new line in after line `at` (kNone: at the end) and returns it.
  Index InsertAfter(Index at, std::string_view text, Index value_at, Index section);
  Section& SectionNamed(std::string name);
  static std::uint32_t HashKey(Index section, std::string_view key);
  // The last line that sets key in section, or kNone.
  Index FindKey(Index section, std::string_view key) const;
  // Sorts entries by hash, keeping the order of equal ones (by line, as they were made).
  static void SortByHash(std::vector<KeyEntry>& entries);

  std::string bom_;
  Ending ending_ = Ending::kLf;  // for new lines: the first ending the file uses
  std::string text_;             // the lines' text, as read, then as changed and added
  std::vector<Line> lines_;      // in the order read; new lines are linked in by `next`
  Index head_ = kNone;
  Index tail_ = kNone;
  std::unordered_map<std::string, Section> sections_;  // by lower-cased name
  std::vector<KeyEntry> keys_;   // the key lines read, sorted by hash (then by line)
  std::vector<KeyEntry> added_;  // key lines added since, in the order added
};

}  // namespace jorv::platform
