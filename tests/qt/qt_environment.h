// The one QApplication of the Qt tests, made when there is a display; tests that need
// it skip without one.
#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace jorv::testing {

// Null when there is no display.
QApplication* QtApp();

// Runs a shell command; its standard output.
std::string ShellOutput(const std::string& command);

// Runs events until done() is true or the time is up; true when done.
bool RunEventsUntil(const std::function<bool()>& done, int timeout_ms = 5000);

}  // namespace jorv::testing

#define JORV_REQUIRE_DISPLAY()                                               \
  do {                                                                       \
    if (!::jorv::testing::QtApp()) GTEST_SKIP() << "no X display to run on"; \
  } while (0)
