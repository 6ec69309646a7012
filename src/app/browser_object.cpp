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

Result<bool> BrowserObject::Visible() {
  auto value = Get("Visible");
  if (!value) return value.error();
  if (const bool* b = std::get_if<bool>(&*value)) return *b;
  return WrongType("Visible");
}

Result<platform::WindowHandle> BrowserObject::Hwnd() {
  auto value = Get("hwnd");
  if (!value) return value.error();
  if (const auto* i = std::get_if<std::int32_t>(&*value))
    return static_cast<platform::WindowHandle>(*i);
  return WrongType("hwnd");
}

Result<std::string> BrowserObject::GetText(std::string_view member) {
  auto value = Get(member);
  if (!value) return value.error();
  if (auto* s = std::get_if<std::string>(&value.value())) return std::move(*s);
  return WrongType(member);
}

}  // namespace jorv::app
