// The two ways a routine goes on after failures, and the TRY forms every layer uses.
#include "app/steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_diagnostics.h"
#include "platform/try.h"

namespace jorv::app {
namespace {

using platform::Fail;

// Every step runs, in order; each failing one is recorded with the routine, whatever
// shape its outcome has, and the ones that succeed leave nothing.
TEST(SkipEachFailureTest, RunsEveryStepAndRecordsEachFailureWithTheRoutine) {
  sim::SimDiagnostics diagnostics;
  std::vector<int> ran;
  SkipEachFailure(
      diagnostics, "Routine",
      [&] {
        ran.push_back(1);
        return Status(Fail("first"));
      },
      [&] {
        ran.push_back(2);
        return Status();
      },
      [&]() -> Result<int> {
        ran.push_back(3);
        return Fail("third");
      },
      [&]() -> Result<int> {
        ran.push_back(4);
        return 4;
      },
      [&] {
        ran.push_back(5);
        return false;
      });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
  const auto& absorbed = diagnostics.absorbed();
  ASSERT_EQ(absorbed.size(), 3u);
  const std::vector<std::string> why{"first", "third", "call failed"};
  for (std::size_t i = 0; i < absorbed.size(); ++i) {
    EXPECT_EQ(absorbed[i].where, "Routine");
    EXPECT_EQ(absorbed[i].why, why[i]);
  }
}

// The forms return the first failure as it came, from a Status routine and from one
// that yields a value, and go on with the value when there is one.
Result<int> Twice(Result<int> input, std::vector<std::string>& trace) {
  JORV_TRY_LET(value, std::move(input));
  trace.push_back("let " + std::to_string(value));
  int again = 0;
  JORV_TRY_ASSIGN(again, Result<int>(value));
  JORV_TRY(Status());
  return value + again;
}

Status Check(Status first, std::vector<std::string>& trace) {
  JORV_TRY(std::move(first));
  trace.push_back("after first");
  JORV_TRY(Twice(Fail("inner"), trace));
  trace.push_back("never");
  return {};
}

TEST(TryTest, TheFirstFailureEndsTheRoutineAsItCame) {
  std::vector<std::string> trace;
  const Result<int> twice = Twice(21, trace);
  ASSERT_TRUE(twice.ok());
  EXPECT_EQ(*twice, 42);
  EXPECT_EQ(trace, std::vector<std::string>{"let 21"});

  trace.clear();
  const Result<int> failed = Twice(Fail("no value"), trace);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "no value");
  EXPECT_TRUE(trace.empty());

  trace.clear();
  const Status first = Check(Fail("first"), trace);
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error().message, "first");
  EXPECT_TRUE(trace.empty());

  const Status inner = Check(Status(), trace);
  ASSERT_FALSE(inner.ok());
  EXPECT_EQ(inner.error().message, "inner");
  EXPECT_EQ(trace, std::vector<std::string>{"after first"});
}

}  // namespace
}  // namespace jorv::app
