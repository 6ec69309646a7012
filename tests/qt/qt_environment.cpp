#include "qt_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/qt/qt_platform.h"

namespace jorv::testing {

namespace {

std::unique_ptr<QApplication> app;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    // QApplication keeps references to argc and argv, so they must outlive this function.
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    QApplication::setQuitOnLastWindowClosed(false);
    app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    // Comes before the reset because widgets must not outlive the QApplication.
    qt::QtPlatform::FlushDeletions();
    app.reset();
  }
};

// Googletest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QApplication* QtApp() {
  return app.get();
}

std::string ShellOutput(const std::string& command) {
  std::string out;
  // If popen fails the result is empty; the command's exit status is dropped.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

bool RunEventsUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    // The condition is tested before the clock, so one already true succeeds even with a zero
    // timeout.
    if (elapsed.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace jorv::testing

// The sanitizer build: what the system's D-Bus and font libraries keep until the process
// ends (the toolkit's tray support talks to D-Bus: on a StatusNotifierItem tray through
// the toolkit's own D-Bus module, which the program never calls itself) is theirs, not a
// leak of ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6DBus.so\n";
}
