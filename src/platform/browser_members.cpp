/*
 * Holds requests and returned values against the member table. CheckBrowserRequest finds the
 * member by name, tests the kind of access and the number of values, and leaves the type to
 * Accepts, which goes through ReadBoolean for booleans. HoldsMemberType is the narrower test for
 * values coming back. Nothing is converted here: the caller's value is only judged, and a refusal
 * carries the member's name from the table.
 */
#include "platform/browser_members.h"

#include <string>

#include "platform/text.h"

namespace jorv::platform {

namespace {

const char* TypeName(MemberType type) {
  switch (type) {
    case MemberType::kNone:
      return "nothing";
    case MemberType::kBoolean:
      return "a boolean";
    case MemberType::kInt16:
      return "a 16-bit integer";
    case MemberType::kInt32:
      return "a 32-bit integer";
    case MemberType::kText:
      return "a text";
  }
  return "?";
}

// Integer widths are not interchangeable: a 32-bit 5 is refused where a 16-bit integer is
// expected. Only booleans have several accepted forms.
bool Accepts(MemberType type, const Value& value) {
  switch (type) {
    case MemberType::kNone:
      return false;
    case MemberType::kBoolean:
      return ReadBoolean(value).has_value();
    case MemberType::kInt16:
      return std::holds_alternative<std::int16_t>(value);
    case MemberType::kInt32:
      return std::holds_alternative<std::int32_t>(value);
    case MemberType::kText:
      return std::holds_alternative<std::string>(value);
  }
  return false;
}

Error Refused(const BrowserMember& member, const std::string& why) {
  return Fail(std::string(member.name) + ": " + why);
}

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed.
const BrowserMember* FindBrowserMember(std::string_view name) {
  for (const BrowserMember& member : kBrowserMembers)
    if (EqualsIgnoringCase(member.name, name)) return &member;
  return nullptr;
}

Result<const BrowserMember*> CheckBrowserRequest(MemberAccess access, std::string_view name,
                                                 std::span<const Value> values) {
  const BrowserMember* member = FindBrowserMember(name);
  if (!member) return Fail("unknown member " + std::string(name));
  switch (access) {
    case MemberAccess::kGet:
      if (member->method) return Refused(*member, "a method, not a property");
      if (!member->readable) return Refused(*member, "write-only property");
      if (!values.empty()) return Refused(*member, "a get takes no value");
      return member;
    case MemberAccess::kSet:
      if (member->method) return Refused(*member, "a method, not a property");
      if (!member->writable) return Refused(*member, "read-only property");
      if (values.size() != 1) return Refused(*member, "a set takes one value");
      break;
    case MemberAccess::kCall:
      if (!member->method) return Refused(*member, "a property, not a method");
      if (member->type == MemberType::kNone) {
        if (!values.empty()) return Refused(*member, "takes no arguments");
        return member;
      }
      if (values.size() != 1) return Refused(*member, "takes one argument");
      break;
  }
  // Reading front() needs a value to be there: both paths that reach this line have checked for
  // exactly one, and gets and calls without arguments have already returned.
  if (!Accepts(member->type, values.front()))
    return Refused(*member, std::string("type mismatch, expects ") + TypeName(member->type));
  return member;
}

Error NoPageThatWay(BrowserMemberId step) {
  return Fail(std::string(Member(step).name) + (step == BrowserMemberId::kGoBack
                                                    ? ": no page before this one"
                                                    : ": no page after this one"));
}

// The match is exact: a 16-bit 1, a 32-bit -1 and the text "true" all give nullopt.
std::optional<bool> ReadBoolean(const Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<std::int16_t>(&value)) {
    if (*i == -1) return true;
    if (*i == 0) return false;
    return std::nullopt;
  }
  if (const auto* s = std::get_if<std::string>(&value)) {
    if (*s == "True" || *s == "-1") return true;
    if (*s == "False" || *s == "0") return false;
  }
  return std::nullopt;
}

// A boolean must be a real bool here, so a 16-bit -1, which a set accepts, fails as a value read
// back.
bool HoldsMemberType(const BrowserMember& member, const Value& value) {
  if (member.type == MemberType::kBoolean) return std::holds_alternative<bool>(value);
  return Accepts(member.type, value);
}

}  // namespace jorv::platform
