/*
 * Renders an automation value as short text that keeps its type visible, so the number 5 shows as
 * 5s or 5l by its width.
 */
#include "platform/automation.h"

#include <sstream>

namespace jorv::platform {

std::string Describe(const Value& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "(none)"; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int16_t i) const { return std::to_string(i) + "s"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i) + "l"; }
    // Streamed because std::to_string would pad 1.5 to 1.500000.
    std::string operator()(float f) const {
      std::ostringstream out;
      out << f << "f";
      return out.str();
    }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace jorv::platform
