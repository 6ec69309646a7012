#include "app/browser_object.h"

#include <span>

namespace jorv::app {

namespace {
platform::Error NoObject() {
  return platform::Fail("no browser object");
}
platform::Error WrongType(std::string_view member) {
  return platform::Fail(std::string(member) + ": unexpected value type");
}
}  // namespace

Status BrowserObject::Set(std::string_view member, const Value& value) {
  if (!object_) return NoObject();
  return object_->Set(member, value);
}

Result<Value> BrowserObject::Get(std::string_view member) {
  if (!object_) return NoObject();
  return object_->Get(member);
}

Status BrowserObject::Call(std::string_view member) {
  if (!object_) return NoObject();
  auto result = object_->Call(member, std::span<const Value>());
  if (!result) return result.error();
  return {};
}

Status BrowserObject::Call(std::string_view member, const Value& argument) {
  if (!object_) return NoObject();
  auto result = object_->Call(member, std::span<const Value>(&argument, 1));
  if (!result) return result.error();
  return {};
}

Result<Value> BrowserObject::Get(platform::BrowserMemberId id) {
  const platform::BrowserMember& member = platform::Member(id);
  auto value = Get(member.name);
  if (value && !platform::HoldsMemberType(member, *value)) return WrongType(member.name);
  return value;
}

Result<bool> BrowserObject::Visible() {
  auto value = Get(platform::BrowserMemberId::kVisible);
  if (!value) return value.error();
  return std::get<bool>(*value);
}

Result<platform::WindowHandle> BrowserObject::Hwnd() {
  auto value = Get(platform::BrowserMemberId::kHwnd);
  if (!value) return value.error();
  return static_cast<platform::WindowHandle>(std::get<std::int32_t>(*value));
}

Result<std::string> BrowserObject::GetText(platform::BrowserMemberId id) {
  auto value = Get(id);
  if (!value) return value.error();
  return std::get<std::string>(std::move(value).value());
}

}  // namespace jorv::app
