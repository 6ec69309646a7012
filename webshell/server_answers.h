// The answers webshell's server gives, and how it matches member names.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <utility>

#include "platform/channel/codec.h"
#include "platform/text.h"

namespace webshell {

inline jorv::channel::Answer Ok(jorv::platform::Value value = {}) {
  return jorv::channel::Answer{0, std::move(value)};
}
inline jorv::channel::Answer Failed(std::string message) {
  return jorv::channel::Answer{0, jorv::platform::Error{std::move(message)}};
}

inline jorv::platform::Value Text(const QString& s) {
  return s.toStdString();
}

// Member names are matched without regard to letter case, as automation clients expect.
inline bool Is(const std::string& name, std::string_view member) {
  return jorv::platform::EqualsIgnoringCase(name, member);
}

}  // namespace webshell
