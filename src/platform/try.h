// "The first failing call ends the routine", in one shape for every layer: inside a
// function that returns Status or a Result, each call that can fail is wrapped in one of
// these, and its failure is returned as it came.
//
//   JORV_TRY(SendAll(frame, deadline));             // a Status, a Result or a bool
//   JORV_TRY_ASSIGN(state.hwnd, browser.Hwnd());    // assigns the value of a Result
//   JORV_TRY_LET(answer, Command("Page.reload"));   // declares it: auto answer = value
#pragma once

#include <utility>

#include "platform/result.h"

namespace jorv::platform {

inline Status AsStatus(Status status) {
  return status;
}
template <typename T>
Status AsStatus(const Result<T>& result) {
  return result.ok() ? Status() : Status(result.error());
}
inline Status AsStatus(bool ok) {
  return ok ? Status() : Status(Fail("call failed"));
}

}  // namespace jorv::platform

#define JORV_TRY_CONCAT_INNER(a, b) a##b
#define JORV_TRY_CONCAT(a, b) JORV_TRY_CONCAT_INNER(a, b)

// On failure of expr, return that failure.
#define JORV_TRY(expr)                                                                \
  do {                                                                                \
    if (::jorv::platform::Status jorv_try_status_ = ::jorv::platform::AsStatus(expr); \
        !jorv_try_status_.ok())                                                       \
      return jorv_try_status_.error();                                                \
  } while (false)

// var := the value of a Result, or return its failure.
#define JORV_TRY_ASSIGN(var, expr)                                                        \
  do {                                                                                    \
    auto jorv_try_result_ = (expr);                                                       \
    if (!jorv_try_result_.ok()) return ::jorv::platform::Error(jorv_try_result_.error()); \
    (var) = std::move(jorv_try_result_).value();                                          \
  } while (false)

// Declares name as the value of a Result (auto), or returns its failure. A statement:
// the declaration lives on in the enclosing block.
#define JORV_TRY_LET(name, expr)                                                      \
  auto JORV_TRY_CONCAT(jorv_try_let_, __LINE__) = (expr);                             \
  if (!JORV_TRY_CONCAT(jorv_try_let_, __LINE__).ok())                                 \
    return ::jorv::platform::Error(JORV_TRY_CONCAT(jorv_try_let_, __LINE__).error()); \
  /* a name declared here cannot be parenthesised */                                  \
  auto name = /* NOLINT(bugprone-macro-parentheses) */                                \
      std::move(JORV_TRY_CONCAT(jorv_try_let_, __LINE__)).value()
