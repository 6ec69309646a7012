// Outcome of a call that can fail: a value, or an error with a short reason and its
// kind. The reason is text for people (the status line, the debug log); a caller that
// acts on why a call failed tests the kind, never the text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace jorv::platform {

enum class ErrorKind : std::uint8_t {
  kOther,         // none of those below: the reason says what
  kTimedOut,      // no answer in time: the other end may be hung
  kGone,          // what the call was made on is no longer there (a window, the browser)
  kRefused,       // it is there and said no (the window manager, the browser)
  kMalformed,     // what came back cannot be read
  kNotSupported,  // this desktop, or this end of the channel, offers no such thing
  kTooLarge,      // more than the call takes
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::kOther;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : data_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(data_); }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  const T& value() const& { return std::get<T>(data_); }
  T& value() & { return std::get<T>(data_); }
  T&& value() && { return std::get<T>(std::move(data_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  // Only valid when !ok().
  const Error& error() const { return std::get<Error>(data_); }

 private:
  std::variant<T, Error> data_;
};

// A call with no value: success or an error.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  static Status Ok() { return {}; }
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

inline Error Fail(std::string message) {
  return Error{std::move(message)};
}
inline Error Fail(ErrorKind kind, std::string message) {
  return Error{std::move(message), kind};
}

}  // namespace jorv::platform
