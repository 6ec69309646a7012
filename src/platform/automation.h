// Automation: create an object by class name, then get, set and call its members by
// name with typed values. Every call can fail.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/result.h"

namespace jorv::platform {

// The typed values that cross the automation boundary. std::monostate is "no value"
// (the result of a call that returns nothing).
using Value = std::variant<std::monostate, bool, std::int16_t, std::int32_t, float, std::string>;

// Readable form of a value for test output and diagnostics: True, -1s (16-bit), 5l
// (32-bit), 1.5f, "text", (none).
std::string Describe(const Value& value);

class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  AutomationObject() = default;
  AutomationObject(const AutomationObject&) = delete;
  AutomationObject& operator=(const AutomationObject&) = delete;

  virtual Result<Value> Get(std::string_view member) = 0;
  virtual Status Set(std::string_view member, const Value& value) = 0;
  virtual Result<Value> Call(std::string_view member, std::span<const Value> args) = 0;
};

class Automation {
 public:
  virtual ~Automation() = default;
  // A new instance of the class. The caller holds the only reference; dropping it
  // releases the object.
  virtual Result<std::unique_ptr<AutomationObject>> CreateObject(std::string_view class_name) = 0;
  // Says that an instance of the class will be created soon (the program launches its
  // browser at start-up): an automation may start it now, out of sight and unconfigured,
  // and hand it to the next CreateObject of that class. By default it does nothing. A
  // start ahead that fails says why; the next CreateObject starts the browser anew.
  virtual Status Prepare(std::string_view class_name) {
    (void)class_name;
    return {};
  }
  // What the user must be told about the last browser that could not be created, in
  // plain words short enough for the status line: the text the first time it is asked
  // for after such a failure, empty from then on and before. By default there is none.
  virtual std::string TakeNotice() { return {}; }
};

}  // namespace jorv::platform
