// The two ways a routine absorbs failures.
//
//  - "The first failing call ends the routine": write the routine as a function that
//    returns Status and wrap each call in JORV_TRY (platform/try.h); the caller then does what must
//    happen on every way out (turning the busy pointer off, say).
//  - "Skip each failing step": pass the steps to SkipEachFailure; every step runs, and
//    a failing one is recorded and passed over.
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
#include "platform/try.h"

namespace jorv::app {

using platform::Error;
using platform::Result;
using platform::Status;

using platform::AsStatus;

// Goes on after a failure, recording it (where: the routine that absorbed it).
template <typename Outcome>
void Absorb(platform::Diagnostics& diagnostics, std::string_view where, Outcome&& outcome) {
  const Status status = AsStatus(std::forward<Outcome>(outcome));
  if (!status.ok()) diagnostics.Absorbed(where, status.error());
}

// Runs each step in order; a failing step is recorded as Absorb does (where: the
// routine that runs the steps) and skipped, and the next one runs.
template <typename... Steps>
void SkipEachFailure(platform::Diagnostics& diagnostics, std::string_view where, Steps&&... steps) {
  (Absorb(diagnostics, where, std::forward<Steps>(steps)()), ...);
}

}  // namespace jorv::app
