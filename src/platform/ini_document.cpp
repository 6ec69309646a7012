#include "platform/ini_document.h"

#include <utility>

#include "platform/text.h"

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

Status IniDocument::Parse(std::string_view bytes) {
  *this = IniDocument{};
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return Fail("it is not UTF-8 text (it starts with a UTF-16 byte-order mark)");
  if (bytes.find('\0') != std::string_view::npos)
    return Fail("it is not UTF-8 text (it holds NUL bytes, as UTF-16 does)");
  if (bytes.starts_with(kBom)) {
    bom_ = kBom;
    bytes.remove_prefix(kBom.size());
  }

  bool ending_seen = false;
  Section* current = nullptr;  // nodes of sections_ stay put as it grows
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::string_view text;
    Ending ending = Ending::kNone;
    const std::size_t newline = bytes.find('\n', pos);
    if (newline == std::string_view::npos) {
      text = bytes.substr(pos);
      pos = bytes.size();
      if (text.ends_with('\r')) {  // the carriage return of a CRLF cut short
        text.remove_suffix(1);
        ending = Ending::kCr;
      }
    } else {
      text = bytes.substr(pos, newline - pos);
      ending = Ending::kLf;
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
        ending = Ending::kCrLf;
      }
      pos = newline + 1;
      if (!ending_seen) ending_ = ending;
      ending_seen = true;
    }

    const std::size_t index = lines_.size();
    std::size_t value_at = kNone;
    const std::size_t first = text.find_first_not_of(" \t");
    if (NothingOrComment(text)) {
      // Kept, and no part of any section's content.
    } else if (text[first] == '[') {
      current = nullptr;
      const std::size_t close = text.find(']', first + 1);
      if (close != std::string_view::npos && close > first + 1 &&
          NothingOrComment(text.substr(close + 1))) {
        current = &sections_[LowerAscii(text.substr(first + 1, close - first - 1))];
        current->last = index;
      }
    } else if (current) {
      const std::size_t equals = text.find('=');
      if (equals != std::string_view::npos) {
        const std::string_view key = Trim(text.substr(0, equals));
        if (!key.empty()) {
          value_at = equals + 1;
          current->keys[LowerAscii(key)] = index;
        }
      }
      current->last = index;
    }

    lines_.push_back(Line{std::string(text), ending, value_at, kNone});
    if (tail_ != kNone) lines_[tail_].next = index;
    if (head_ == kNone) head_ = index;
    tail_ = index;
  }
  return {};
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(LowerAscii(section));
  if (s == sections_.end()) return std::nullopt;
  const auto k = s->second.keys.find(LowerAscii(Trim(key)));
  if (k == s->second.keys.end()) return std::nullopt;
  const Line& line = lines_[k->second];
  return line.text.substr(line.value_at);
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
  if (Status status = Check(section, key, value); !status) return status;
  std::string name = LowerAscii(section);
  auto s = sections_.find(name);
  if (s != sections_.end()) {
    const auto k = s->second.keys.find(LowerAscii(key));
    if (k != s->second.keys.end()) {
      Line& line = lines_[k->second];
      line.text.resize(line.value_at);
      line.text += value;
      return {};
    }
  } else {
    // A new section at the end, apart from what is there.
    if (tail_ != kNone && !Blank(lines_[tail_].text)) InsertAfter(tail_, {}, kNone);
    const std::size_t header = InsertAfter(tail_, "[" + std::string(section) + "]", kNone);
    s = sections_.emplace(std::move(name), Section{header, {}}).first;
  }
  std::string text(key);
  text += '=';
  const std::size_t value_at = text.size();
  text += value;
  const std::size_t line = InsertAfter(s->second.last, std::move(text), value_at);
  s->second.last = line;
  s->second.keys[LowerAscii(key)] = line;
  return {};
}

std::size_t IniDocument::InsertAfter(std::size_t at, std::string text, std::size_t value_at) {
  const std::size_t index = lines_.size();
  lines_.push_back(Line{std::move(text), ending_, value_at, kNone});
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
  if (before.ending == Ending::kCr) {
    before.ending = Ending::kCrLf;
    added.ending = Ending::kNone;
  }
  added.next = before.next;
  before.next = index;
  if (tail_ == at) tail_ = index;
  return index;
}

std::string IniDocument::Serialise() const {
  std::size_t size = bom_.size();
  for (const Line& line : lines_)
    size += line.text.size() + 2;
  std::string out;
  out.reserve(size);
  out += bom_;
  for (std::size_t i = head_; i != kNone; i = lines_[i].next) {
    out += lines_[i].text;
    if (lines_[i].ending == Ending::kLf) out += '\n';
    if (lines_[i].ending == Ending::kCrLf) out += "\r\n";
    if (lines_[i].ending == Ending::kCr) out += '\r';
  }
  return out;
}

}  // namespace jorv::platform
