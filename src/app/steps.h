// The two ways a routine absorbs failures.
//
//  - "The first failing call ends the routine": write the routine as a function that
//    returns Status and wrap each call in JORV_TRY; the caller then does what must
//    happen on every way out (turning the busy pointer off, say).
//  - "Skip each failing step": pass the steps to SkipEachFailure; every step runs, and
//    a failing one is simply passed over.
//
// Whatever failure a routine goes on after is handed to Absorb, which records it in the
// platform's diagnostics with the routine's name: the user is told nothing more, but a
// developer can read why something did not happen.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/diagnostics.h"
#include "platform/result.h"

namespace jorv::app {

using platform::Error;
using platform::Result;
using platform::Status;

inline Status AsStatus(Status status) {
  return status;
}
template <typename T>
Status AsStatus(const Result<T>& result) {
  return result.ok() ? Status() : Status(result.error());
}
inline Status AsStatus(bool ok) {
  return ok ? Status() : Status(platform::Fail("call failed"));
}

// Goes on after a failure, recording it (where: the routine that absorbed it).
template <typename Outcome>
void Absorb(platform::Diagnostics& diagnostics, std::string_view where, Outcome&& outcome) {
  const Status status = AsStatus(std::forward<Outcome>(outcome));
  if (!status.ok()) diagnostics.Absorbed(where, status.error());
}

// Runs each step in order; a failing step is skipped and the next one runs.
template <typename... Steps>
void SkipEachFailure(Steps&&... steps) {
  (static_cast<void>(AsStatus(std::forward<Steps>(steps)())), ...);
}

}  // namespace jorv::app

// Inside a function returning Status: on failure of expr, return that failure.
#define JORV_TRY(expr)                                                           \
  do {                                                                           \
    if (::jorv::platform::Status jorv_try_status_ = ::jorv::app::AsStatus(expr); \
        !jorv_try_status_.ok())                                                  \
      return jorv_try_status_;                                                   \
  } while (false)

// Inside a function returning Status: var := value of a Result, or return its failure.
#define JORV_TRY_ASSIGN(var, expr)                                                         \
  do {                                                                                     \
    auto jorv_try_result_ = (expr);                                                        \
    if (!jorv_try_result_.ok()) return ::jorv::platform::Status(jorv_try_result_.error()); \
    (var) = std::move(jorv_try_result_).value();                                           \
  } while (false)
