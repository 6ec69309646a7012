#include "platform/ini_document.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"
#include "platform/try.h"

namespace jorv::platform {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool Blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Blank, or a comment after blanks.
bool NothingOrComment(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos || text[first] == ';' || text[first] == '#';
}

}  // namespace

Status IniDocument::Parse(std::string file) {
  *this = IniDocument{};
  // The lines are read in place: the file's bytes become the document's text.
  text_ = std::move(file);
  std::string_view bytes = text_;
  auto refuse = [this](std::string why, ErrorKind kind = ErrorKind::kMalformed) -> Status {
    text_.clear();
    return Fail(kind, std::move(why));
  };
  // UTF-32's little-endian mark begins with UTF-16's: the longer one is looked for first.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return refuse("it is not UTF-8 text (it starts with a UTF-32 byte-order mark)");
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return refuse("it is not UTF-8 text (it starts with a UTF-16 byte-order mark)");
  if (bytes.find('\0') != std::string_view::npos)
    return refuse("it is not UTF-8 text (it holds NUL bytes, as UTF-16 and UTF-32 do)");
  if (bytes.size() >= kMaxBytes) return refuse("it is too large", ErrorKind::kTooLarge);
  std::size_t pos = 0;
  if (bytes.starts_with(kBom)) {
    bom_ = kBom;
    pos = kBom.size();
  }

  // Room for every line and key up front: nothing is moved while reading.
  const std::size_t breaks = static_cast<std::size_t>(
      std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; }));
  lines_.reserve(breaks + 1);
  keys_.reserve(breaks + 1);

  bool ending_seen = false;
  Section* current = nullptr;  // nodes of sections_ stay put as it grows
  while (pos < bytes.size()) {
    const std::size_t begin = pos;
    Ending ending = Ending::kNone;
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      end = pos = bytes.size();
    } else if (bytes[end] == '\n') {
      ending = Ending::kLf;
      pos = end + 1;
    } else if (end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      ending = Ending::kCrLf;
      pos = end + 2;
    } else {
      ending = Ending::kCr;
      pos = end + 1;
    }
    if (ending != Ending::kNone) {
      // A carriage return that ends the file after other endings is a CRLF cut short,
      // and says nothing of the file's endings.
      const bool cut_short = ending == Ending::kCr && pos == bytes.size() && ending_seen;
      if (!ending_seen && !cut_short) ending_ = ending;
      ending_seen = true;
    }
    const std::string_view text = bytes.substr(begin, end - begin);

    const auto index = static_cast<Index>(lines_.size());
    Line line{
        static_cast<Index>(begin), static_cast<Index>(text.size()), kNone, kNone, kNone, ending};
    const std::size_t first = text.find_first_not_of(" \t");
    if (NothingOrComment(text)) {
      // Kept, and no part of any section's content.
    } else if (text[first] == '[') {
      current = nullptr;
      const std::size_t close = text.find(']', first + 1);
      if (close != std::string_view::npos && close > first + 1 &&
          NothingOrComment(text.substr(close + 1))) {
        current = &SectionNamed(LowerAscii(text.substr(first + 1, close - first - 1)));
        current->last = index;
      }
    } else if (current) {
      const std::size_t equals = text.find('=');
      if (equals != std::string_view::npos && !Trim(text.substr(0, equals)).empty()) {
        line.value_at = static_cast<Index>(equals + 1);
        line.section = current->id;
      }
      current->last = index;
    }

    lines_.push_back(line);
    if (line.value_at != kNone) keys_.push_back({HashKey(line.section, KeyOf(line)), index});
    if (tail_ != kNone) lines_[tail_].next = index;
    if (head_ == kNone) head_ = index;
    tail_ = index;
  }
  SortByHash(keys_);
  return {};
}

IniDocument::Section& IniDocument::SectionNamed(std::string name) {
  const auto id = static_cast<Index>(sections_.size());
  return sections_.try_emplace(std::move(name), Section{id, kNone}).first->second;
}

std::string_view IniDocument::KeyOf(const Line& line) const {
  return Trim(TextOf(line).substr(0, line.value_at - 1));
}

std::uint32_t IniDocument::HashKey(Index section, std::string_view key) {
  // FNV-1a over the section's number and the key's letters in lower case, then mixed so
  // that the low bits the table uses depend on every letter.
  std::uint64_t hash = 14695981039346656037ull ^ section;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

void IniDocument::SortByHash(std::vector<KeyEntry>& entries) {
  // Least significant byte first, four stable passes over the entries in order.
  std::vector<KeyEntry> other(entries.size());
  for (int shift = 0; shift < 32; shift += 8) {
    std::size_t starts[257] = {};
    for (const KeyEntry& entry : entries)
      ++starts[((entry.hash >> shift) & 0xFFu) + 1];
    for (std::size_t b = 1; b < 257; ++b)
      starts[b] += starts[b - 1];
    for (const KeyEntry& entry : entries)
      other[starts[(entry.hash >> shift) & 0xFFu]++] = entry;
    entries.swap(other);
  }
}

IniDocument::Index IniDocument::FindKey(Index section, std::string_view key) const {
  const std::uint32_t hash = HashKey(section, key);
  const auto matches = [&](const KeyEntry& entry) {
    const Line& line = lines_[entry.line];
    return entry.hash == hash && line.section == section && EqualsIgnoringCase(KeyOf(line), key);
  };
  // A key added since the file was read is in no line read: it was not there.
  for (const KeyEntry& entry : added_)
    if (matches(entry)) return entry.line;
  const auto first = std::lower_bound(
      keys_.begin(), keys_.end(), hash,
      [](const KeyEntry& entry, std::uint32_t wanted) { return entry.hash < wanted; });
  Index found = kNone;  // the last line of a key wins: the last match, in line order
  for (auto it = first; it != keys_.end() && it->hash == hash; ++it)
    if (matches(*it)) found = it->line;
  return found;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(LowerAscii(section));
  if (s == sections_.end()) return std::nullopt;
  const Index at = FindKey(s->second.id, Trim(key));
  if (at == kNone) return std::nullopt;
  const Line& line = lines_[at];
  return std::string(TextOf(line).substr(line.value_at));
}

Status IniDocument::Check(std::string_view section, std::string_view key, std::string_view value) {
  auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  if (section.empty() || section.find_first_of(std::string_view("]\n\r\0", 4)) != section.npos)
    return Fail("not a usable section: " + quoted(section));
  if (key.empty() || key != Trim(key) ||
      key.find_first_of(std::string_view("=\n\r\0", 4)) != key.npos || key[0] == '[' ||
      key[0] == ';' || key[0] == '#')
    return Fail("not a usable key: " + quoted(key));
  if (value.find_first_of(std::string_view("\n\r\0", 3)) != value.npos)
    return Fail("a value is one line: " + quoted(key) + " holds a line break or NUL");
  return {};
}

Status IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  key = Trim(key);
  JORV_TRY(Check(section, key, value));
  if (text_.size() + section.size() + key.size() + value.size() + 16 >= kMaxBytes)
    return Fail("the settings would grow too large");
  std::string name = LowerAscii(section);
  auto s = sections_.find(name);
  if (s != sections_.end()) {
    if (const Index at = FindKey(s->second.id, key); at != kNone) {
      // The line's key part, then the new value, as a new stretch of text_.
      Line& line = lines_[at];
      const std::string kept(TextOf(line).substr(0, line.value_at));
      line.begin = static_cast<Index>(text_.size());
      line.size = static_cast<Index>(kept.size() + value.size());
      text_ += kept;
      text_ += value;
      return {};
    }
  } else {
    // A new section at the end, apart from what is there.
    if (tail_ != kNone && !Blank(TextOf(lines_[tail_]))) InsertAfter(tail_, {}, kNone, kNone);
    const Index header = InsertAfter(tail_, "[" + std::string(section) + "]", kNone, kNone);
    SectionNamed(name).last = header;
    s = sections_.find(name);
  }
  std::string text(key);
  text += '=';
  const auto value_at = static_cast<Index>(text.size());
  text += value;
  const Index line = InsertAfter(s->second.last, text, value_at, s->second.id);
  s->second.last = line;
  added_.push_back({HashKey(s->second.id, key), line});
  // Few keys are ever added; many are taken into the sorted index, so that a lookup
  // stays a search.
  if (added_.size() > 64) {
    keys_.insert(keys_.end(), added_.begin(), added_.end());
    added_.clear();
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const KeyEntry& a, const KeyEntry& b) { return a.hash < b.hash; });
  }
  return {};
}

IniDocument::Index IniDocument::InsertAfter(Index at, std::string_view text, Index value_at,
                                            Index section) {
  const auto index = static_cast<Index>(lines_.size());
  lines_.push_back(Line{static_cast<Index>(text_.size()), static_cast<Index>(text.size()), value_at,
                        section, kNone, ending_});
  text_ += text;
  if (at == kNone) {  // an empty document
    head_ = tail_ = index;
    return index;
  }
  Line& before = lines_[at];
  Line& added = lines_[index];
  // The new line takes the place of `before` in the file: a file that ended without a
  // line ending still does.
  added.ending = before.ending;
  if (before.ending == Ending::kNone) before.ending = ending_;
  // The file's last line ending in a carriage return, in a file that ends its lines
  // otherwise, is a CRLF cut short: made whole, and the new line ends the file.
  if (at == tail_ && before.ending == Ending::kCr && ending_ != Ending::kCr) {
    before.ending = Ending::kCrLf;
    added.ending = Ending::kNone;
  }
  added.next = before.next;
  before.next = index;
  if (tail_ == at) tail_ = index;
  return index;
}

std::string IniDocument::Serialise() const {
  std::string out;
  out.reserve(bom_.size() + text_.size() + 2 * lines_.size());
  out += bom_;
  for (Index i = head_; i != kNone; i = lines_[i].next) {
    out += TextOf(lines_[i]);
    if (lines_[i].ending == Ending::kLf) out += '\n';
    if (lines_[i].ending == Ending::kCrLf) out += "\r\n";
    if (lines_[i].ending == Ending::kCr) out += '\r';
  }
  return out;
}

}  // namespace jorv::platform
