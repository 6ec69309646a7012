// The browser automation object as the program holds it: the members of the contract,
// typed. Every call can fail; a call on no object fails too, so a browser that was never
// created, or has gone, answers every call with a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation.h"
#include "platform/geometry.h"
#include "platform/result.h"

namespace jorv::browser {

using platform::Result;
using platform::Status;
using platform::Value;

// The class names the browser is created by: the program's own browser, and the user's
// Chromium.
inline constexpr const char* kBrowserClass = "InternetExplorer.application";
inline constexpr const char* kChromiumClass = "Chromium.application";

class BrowserObject {
 public:
  BrowserObject() = default;
  explicit BrowserObject(std::unique_ptr<platform::AutomationObject> object)
      : object_(std::move(object)) {}

  bool HasObject() const { return object_ != nullptr; }
  // Drops the object held; the automation peer decides what that does to the browser.
  void Release() { object_.reset(); }

  // Properties set with a value as given (True/False, -1/0 or an option's text).
  Status SetFullScreen(const Value& on) { return Set("FullScreen", on); }
  Status SetToolbar(const Value& on) { return Set("Toolbar", on); }
  Status SetStatusBar(const Value& on) { return Set("StatusBar", on); }
  Status SetMenuBar(const Value& on) { return Set("MenuBar", on); }
  Status SetVisible(const Value& on) { return Set("Visible", on); }
  Status SetOleServerBusyTimeout(std::int16_t ms) { return Set("OleServerBusyTimeout", ms); }

  Result<bool> Visible();
  Result<platform::WindowHandle> Hwnd();
  Result<std::string> LocationURL() { return GetText("LocationURL"); }
  Result<std::string> StatusText() { return GetText("StatusText"); }

  Status GoHome() { return Call("GoHome"); }
  Status Stop() { return Call("Stop"); }
  Status GoBack() { return Call("GoBack"); }
  Status GoForward() { return Call("GoForward"); }
  Status Refresh2(std::int16_t level) { return Call("Refresh2", Value{level}); }
  Status Navigate(const std::string& location) { return Call("Navigate", Value{location}); }
  Status Quit() { return Call("Quit"); }

  Status Set(std::string_view member, const Value& value);
  Result<Value> Get(std::string_view member);
  Status Call(std::string_view member);
  Status Call(std::string_view member, const Value& argument);

 private:
  Result<std::string> GetText(std::string_view member);
  std::unique_ptr<platform::AutomationObject> object_;
};

}  // namespace jorv::browser
