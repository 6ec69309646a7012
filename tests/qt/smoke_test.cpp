// The whole program: jorv started as a user would, on the private desktop.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <string>

#include "platform/qt/x11_calls.h"

namespace jorv::qt {
namespace {

// Runs a shell command and gives its output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

class Program {
 public:
  explicit Program(const QString& home) {
    pid_ = fork();
    if (pid_ != 0) return;
    for (const char* dir : {"config", "runtime", "data", "cache"})
      QDir(home).mkpath(dir);
    setenv("HOME", home.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The toolkit's own allocations at exit are not this test's business.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(JORV_PROGRAM, "jorv", static_cast<char*>(nullptr));
    _exit(127);
  }
  ~Program() { Stop(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // True while it runs.
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = 0;
    return false;
  }
  int ExitStatus() const { return exit_status_; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int exit_status_ = -2;
};

// The program's palette windows on the screen, by title.
std::string PaletteWindows() {
  return Output("xdotool search --onlyvisible --name '^    JORV$' 2>/dev/null");
}

TEST(JorvProgram, StartsWithItsPaletteOnScreenAndASecondStartEndsAtOnce) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ASSERT_TRUE(PaletteWindows().empty()) << "a palette is already on this desktop";

  Program jorv(home.path());
  QElapsedTimer waited;
  waited.start();
  std::string windows;
  while (windows.empty() && waited.elapsed() < 30000 && jorv.Running()) {
    QThread::msleep(100);
    windows = PaletteWindows();
  }
  ASSERT_FALSE(windows.empty()) << "no window titled \"    JORV\" appeared";
  const auto palette = static_cast<std::uint32_t>(std::stoul(windows));
  auto x = XCalls::Open();
  ASSERT_TRUE(x);
  EXPECT_TRUE(x->HasState(palette, "_NET_WM_STATE_ABOVE"));

  // A second start, for the same user, leaves at once and quietly.
  Program second(home.path());
  waited.restart();
  while (second.Running() && waited.elapsed() < 15000)
    QThread::msleep(50);
  EXPECT_FALSE(second.Running());
  EXPECT_EQ(second.ExitStatus(), 0);
  EXPECT_TRUE(jorv.Running());

  jorv.Stop();
}

}  // namespace
}  // namespace jorv::qt
