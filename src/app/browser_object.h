// The browser automation object as the program holds it: the members of the contract
// (platform/browser_members.h), typed. Every call can fail; a call on no object fails
// too, so a browser that was never created, or has gone, answers every call with a
// failure, and so does an answer of another type than the member's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation.h"
#include "platform/browser_members.h"
#include "platform/geometry.h"
#include "platform/result.h"

namespace jorv::app {

using platform::Result;
using platform::Status;
using platform::Value;
class BrowserObject {
  using Id = platform::BrowserMemberId;

 public:
  BrowserObject() = default;
  explicit BrowserObject(std::unique_ptr<platform::AutomationObject> object)
      : object_(std::move(object)) {}

  bool HasObject() const { return object_ != nullptr; }
  // Drops the object held; the automation peer decides what that does to the browser.
  void Release() { object_.reset(); }

  // Properties set with a value as given (True/False, -1/0 or an option's text).
  Status SetFullScreen(const Value& on) { return Set(Id::kFullScreen, on); }
  Status SetToolbar(const Value& on) { return Set(Id::kToolbar, on); }
  Status SetStatusBar(const Value& on) { return Set(Id::kStatusBar, on); }
  Status SetMenuBar(const Value& on) { return Set(Id::kMenuBar, on); }
  Status SetVisible(const Value& on) { return Set(Id::kVisible, on); }
  Status SetOleServerBusyTimeout(std::int16_t ms) { return Set(Id::kOleServerBusyTimeout, ms); }

  Result<bool> Visible();
  Result<platform::WindowHandle> Hwnd();
  Result<std::string> LocationURL() { return GetText(Id::kLocationURL); }
  Result<std::string> StatusText() { return GetText(Id::kStatusText); }

  Status GoHome() { return Call(Id::kGoHome); }
  Status Stop() { return Call(Id::kStop); }
  Status GoBack() { return Call(Id::kGoBack); }
  Status GoForward() { return Call(Id::kGoForward); }
  Status Refresh2(std::int16_t level) { return Call(Id::kRefresh2, Value{level}); }
  Status Navigate(const std::string& location) { return Call(Id::kNavigate, Value{location}); }
  Status Quit() { return Call(Id::kQuit); }

  // By name, for what the table does not list (a test browser's own members).
  Status Set(std::string_view member, const Value& value);
  Result<Value> Get(std::string_view member);
  Status Call(std::string_view member);
  Status Call(std::string_view member, const Value& argument);

 private:
  Status Set(Id id, const Value& value) { return Set(platform::Member(id).name, value); }
  Status Call(Id id) { return Call(platform::Member(id).name); }
  Status Call(Id id, const Value& argument) { return Call(platform::Member(id).name, argument); }
  // The property's value, if it has the member's type.
  Result<Value> Get(Id id);
  Result<std::string> GetText(Id id);
  std::unique_ptr<platform::AutomationObject> object_;
};

}  // namespace jorv::app
