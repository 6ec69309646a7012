/*
 * Access by member name ends here: the header's typed templates pick the name and build the value,
 * then these functions forward both to the held object.
 */
#include "app/browser_object.h"

#include <span>

namespace jorv::app {

namespace {
platform::Error NoObject() {
  return platform::Fail("no browser object");
}
}  // namespace

// The typed Get returns this before reaching std::get, which would throw on a mismatched
// alternative.
platform::Error BrowserObject::WrongType(std::string_view member) {
  return platform::Fail(std::string(member) + ": unexpected value type");
}

Status BrowserObject::Set(std::string_view member, const Value& value) {
  if (!object_) return NoObject();
  return object_->Set(member, value);
}

Result<Value> BrowserObject::Get(std::string_view member) {
  if (!object_) return NoObject();
  return object_->Get(member);
}

// Whatever value the method answers is dropped; only its failure is passed on.
Status BrowserObject::Call(std::string_view member) {
  if (!object_) return NoObject();
  auto result = object_->Call(member, std::span<const Value>());
  if (!result) return result.error();
  return {};
}

// The span views the caller's argument without copying it, so it is valid only during this call.
Status BrowserObject::Call(std::string_view member, const Value& argument) {
  if (!object_) return NoObject();
  auto result = object_->Call(member, std::span<const Value>(&argument, 1));
  if (!result) return result.error();
  return {};
}

Result<platform::WindowHandle> BrowserObject::Hwnd() {
  auto handle = Get<BrowserMemberId::kHwnd>();
  if (!handle) return handle.error();
  return static_cast<platform::WindowHandle>(*handle);
}

}  // namespace jorv::app
