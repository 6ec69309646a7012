// The browser automation object as the program holds it: the members of the contract
// (platform/browser_members.h), typed from that table. Set, Get and Call take the
// member's BrowserMemberId; the table decides at compile time whether the access is
// allowed and what type the value has, so a read-only member cannot be set, a property
// cannot be called, and each get answers in the member's own type. Every call can fail;
// a call on no object fails too, so a browser that was never created, or has gone,
// answers every call with a failure, and so does an answer of another type than the
// member's.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/automation.h"
#include "platform/browser_members.h"
#include "platform/geometry.h"
#include "platform/result.h"

namespace jorv::app {

using platform::BrowserMemberId;
using platform::Result;
using platform::Status;
using platform::Value;

// The C++ type a member's value has: what a get answers, and a call's argument.
template <platform::MemberType type>
struct MemberValue;
template <>
struct MemberValue<platform::MemberType::kNone> {
  using Type = void;
};
template <>
struct MemberValue<platform::MemberType::kBoolean> {
  using Type = bool;
};
template <>
struct MemberValue<platform::MemberType::kInt16> {
  using Type = std::int16_t;
};
template <>
struct MemberValue<platform::MemberType::kInt32> {
  using Type = std::int32_t;
};
template <>
struct MemberValue<platform::MemberType::kText> {
  using Type = std::string;
};
template <BrowserMemberId id>
using ValueOf = typename MemberValue<platform::Member(id).type>::Type;

class BrowserObject {
 public:
  BrowserObject() = default;
  explicit BrowserObject(std::unique_ptr<platform::AutomationObject> object)
      : object_(std::move(object)) {}

  bool HasObject() const { return object_ != nullptr; }
  // Drops the object held; the automation peer decides what that does to the browser.
  void Release() { object_.reset(); }

  // A writable property set. A boolean is given as True/False, -1/0 or an option's text
  // ("True", "-1", "False", "0"), passed on as given; any other type as the member's.
  template <BrowserMemberId id, typename T>
  Status Set(T&& value) {
    constexpr const platform::BrowserMember& member = platform::Member(id);
    static_assert(!member.method && member.writable, "not a writable property");
    if constexpr (member.type == platform::MemberType::kBoolean)
      return Set(member.name, Value(std::forward<T>(value)));
    else
      return Set(member.name, Value{ValueOf<id>(std::forward<T>(value))});
  }
  // A readable property, in its own type.
  template <BrowserMemberId id>
  Result<ValueOf<id>> Get() {
    constexpr const platform::BrowserMember& member = platform::Member(id);
    static_assert(!member.method && member.readable, "not a readable property");
    auto value = Get(member.name);
    if (!value) return value.error();
    if (!platform::HoldsMemberType(member, *value)) return WrongType(member.name);
    return std::get<ValueOf<id>>(std::move(value).value());
  }
  // A method, with its one argument when the table gives it one.
  template <BrowserMemberId id, typename... Argument>
  Status Call(Argument&&... argument) {
    constexpr const platform::BrowserMember& member = platform::Member(id);
    static_assert(member.method, "not a method");
    if constexpr (member.type == platform::MemberType::kNone) {
      static_assert(sizeof...(Argument) == 0, "the method takes no argument");
      return Call(member.name);
    } else {
      static_assert(sizeof...(Argument) == 1, "the method takes one argument");
      return Call(member.name, Value{ValueOf<id>(std::forward<Argument>(argument)...)});
    }
  }

  // The browser's window as the desktop knows it.
  Result<platform::WindowHandle> Hwnd();

  // By name, for what the table does not list (a test browser's own members).
  Status Set(std::string_view member, const Value& value);
  Result<Value> Get(std::string_view member);
  Status Call(std::string_view member);
  Status Call(std::string_view member, const Value& argument);

 private:
  static platform::Error WrongType(std::string_view member);
  std::unique_ptr<platform::AutomationObject> object_;
};

}  // namespace jorv::app
