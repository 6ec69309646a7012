// The whole program: jorv started as a user would, on the private desktop.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/x11_calls.h"
#include "qt_environment.h"
#include "shared/process_table.h"

namespace jorv::qt {
namespace {

std::string Output(const std::string& command) {
  return testing::ShellOutput(command);
}

class Program {
 public:
  // env: further "NAME=value" entries; errors: a file that takes the program's stderr.
  explicit Program(const QString& home, std::vector<std::string> env = {},
                   const std::string& errors = {}) {
    pid_ = fork();
    if (pid_ != 0) return;
    if (!errors.empty()) {
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, STDERR_FILENO);
    }
    for (const char* dir : {"config", "runtime", "data", "cache", "tmp"})
      QDir(home).mkpath(dir);
    // A private runtime folder holds the lock, and the temporary folder is the home's own:
    // no other program's lock in the shared temporary folder counts.
    chmod((home + "/runtime").toLocal8Bit().constData(), 0700);
    setenv("TMPDIR", (home + "/tmp").toLocal8Bit().constData(), 1);
    setenv("HOME", home.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The toolkit's own allocations at exit are not this test's business.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (std::string& entry : env)
      putenv(entry.data());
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
  pid_t Pid() const { return pid_; }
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

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  // Kept above once the window manager has it (mutter clears the state at the map, and
  // the program sets it again).
  waited.restart();
  while (!x->HasState(palette, "_NET_WM_STATE_ABOVE") && waited.elapsed() < 3000)
    QThread::msleep(20);
  EXPECT_TRUE(x->HasState(palette, "_NET_WM_STATE_ABOVE"));
  // The splash showed while the palette loaded (the store is empty). The window manager
  // shows the palette under its own title, not numbered after another window of the
  // program's ("JORV <2>", kwin), and the palette, shown without the activation, asks for
  // no attention.
  const std::string id = std::to_string(palette);
  for (int sample = 0; sample < 10; ++sample) {
    QThread::msleep(100);
    EXPECT_EQ(Output("xprop -id " + id + " _NET_WM_VISIBLE_NAME").find("JORV <"), std::string::npos)
        << Output("xprop -id " + id + " _NET_WM_VISIBLE_NAME");
    EXPECT_FALSE(x->HasState(palette, "_NET_WM_STATE_DEMANDS_ATTENTION"));
    if (::testing::Test::HasFailure()) break;
  }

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

// Waits for a start to settle: the palette on the screen, or the program ended.
void WaitForPaletteOrEnd(Program& jorv) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 30000 && jorv.Running() && PaletteWindows().empty())
    QThread::msleep(100);
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A home whose runtime folder is private, so that the lock is <home>/runtime/jorv.lock.
std::string PrivateRuntime(const QTemporaryDir& home) {
  const std::string runtime = home.filePath("runtime").toStdString();
  mkdir(runtime.c_str(), 0700);
  chmod(runtime.c_str(), 0700);
  return runtime;
}

// Whatever stands where the lock goes, a start either shows exactly one palette, which
// holds the lock (a second start ends at once and quietly), or says why it cannot and
// ends with an error. What the file says counts for nothing: only a held lock does.
TEST(JorvProgram, EveryStateOfTheLockFileStartsOnePaletteOrSaysWhyNot) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  ASSERT_TRUE(PaletteWindows().empty()) << "a palette is already on this desktop";
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // A live process called jorv that holds no lock: a copy of sleep by that name.
  QTemporaryDir tools;
  const std::string fake = tools.filePath("jorv").toStdString();
  ASSERT_TRUE(QFile::copy("/bin/sleep", QString::fromStdString(fake)));
  const pid_t impostor = fork();
  if (impostor == 0) {
    execl(fake.c_str(), "jorv", "600", static_cast<char*>(nullptr));
    _exit(127);
  }
  // A process that has ended, and whose number nobody has yet.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const auto record = [&](pid_t pid) { return std::to_string(pid) + "\njorv\n" + host + "\n"; };

  struct Case {
    const char* what;
    std::function<void(const std::string& lock, const std::string& home)> make;
    const char* refusal;  // what stderr says when the program cannot start; null: it starts
  };
  const auto put = [](const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
  };
  const std::vector<Case> cases = {
      {"nothing there", [](auto&, auto&) {}, nullptr},
      {"an empty file", [&](auto& lock, auto&) { put(lock, ""); }, nullptr},
      {"garbage", [&](auto& lock, auto&) { put(lock, "\x01\xFFnot a lock\n\n-7\n"); }, nullptr},
      {"the number of a live process called jorv that holds no lock",
       [&](auto& lock, auto&) { put(lock, record(impostor)); }, nullptr},
      {"the number of a process that has ended",
       [&](auto& lock, auto&) { put(lock, record(dead)); }, nullptr},
      {"another program's number", [&](auto& lock, auto&) { put(lock, record(1)); }, nullptr},
      {"a link to a private file",
       [&](auto& lock, auto& home) {
         put(home + "/secret", "keep me\n");
         chmod((home + "/secret").c_str(), 0600);
         ASSERT_EQ(symlink((home + "/secret").c_str(), lock.c_str()), 0);
       },
       nullptr},
      {"a dangling link",
       [](auto& lock, auto& home) {
         ASSERT_EQ(symlink((home + "/nowhere").c_str(), lock.c_str()), 0);
       },
       nullptr},
      {"an empty folder", [](auto& lock, auto&) { ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); },
       nullptr},
      {"a named pipe", [](auto& lock, auto&) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
       nullptr},
      {"a folder with a file in it",
       [&](auto& lock, auto&) {
         ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
         put(lock + "/note", "mine");
       },
       "(it is a folder, and not an empty one): not starting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string lock = PrivateRuntime(home) + "/jorv.lock";
    c.make(lock, home.path().toStdString());
    const std::string errors = home.filePath("stderr.txt").toStdString();
    Program jorv(home.path(), {"JORV_DEBUG=0"}, errors);
    WaitForPaletteOrEnd(jorv);
    if (c.refusal) {
      EXPECT_FALSE(jorv.Running());
      EXPECT_EQ(jorv.ExitStatus(), 3);
      EXPECT_EQ(FileText(errors),
                "jorv: cannot use the single-instance lock " + lock + " " + c.refusal + "\n");
      EXPECT_TRUE(PaletteWindows().empty());
      continue;
    }
    if (!jorv.Running()) {
      ADD_FAILURE() << "ended with " << jorv.ExitStatus() << ", saying \"" << FileText(errors)
                    << "\"";
      continue;
    }
    EXPECT_EQ(Lines(PaletteWindows()), 1);
    // It holds the lock: a second start ends at once, quietly.
    const std::string second_errors = home.filePath("second.txt").toStdString();
    Program second(home.path(), {"JORV_DEBUG=0"}, second_errors);
    QElapsedTimer waited;
    waited.start();
    while (second.Running() && waited.elapsed() < 15000)
      QThread::msleep(50);
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(second.ExitStatus(), 0);
    EXPECT_EQ(FileText(second_errors), "");
    EXPECT_EQ(Lines(PaletteWindows()), 1);
    EXPECT_EQ(FileText(errors), "");
    if (std::string(c.what) == "a link to a private file") {
      EXPECT_EQ(FileText(home.filePath("secret").toStdString()), "keep me\n");
    }
    jorv.Stop();
  }
  kill(impostor, SIGKILL);
  waitpid(impostor, nullptr, 0);
}

// A cleaner may empty the folder the lock is in while the palette runs: the palette
// makes its lock again, and a later start still finds it.
TEST(JorvProgram, ALockRemovedUnderARunningPaletteStillStopsASecondOne) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  ASSERT_TRUE(PaletteWindows().empty()) << "a palette is already on this desktop";
  const std::string own = "jorv-" + std::to_string(geteuid());
  struct Case {
    const char* what;
    bool folder;  // the whole runtime folder goes, not the lock file alone
  };
  for (const Case c : {Case{"the lock file removed", false}, Case{"its folder removed", true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string runtime = PrivateRuntime(home);
    const std::string temp = home.filePath("tmp").toStdString();
    ASSERT_EQ(mkdir(temp.c_str(), 01777), 0);
    // Without its runtime folder the lock goes to the temporary folder.
    const std::string lock = c.folder ? temp + "/" + own + "/jorv.lock" : runtime + "/jorv.lock";
    const std::string errors = home.filePath("stderr.txt").toStdString();
    Program jorv(home.path(), {"JORV_DEBUG=0"}, errors);
    WaitForPaletteOrEnd(jorv);
    ASSERT_TRUE(jorv.Running()) << FileText(errors);
    // The folder goes at once, as a cleaner's rename or a logout's unmount takes it: an
    // rm -rf removes the lock first, the palette makes it again in the folder still there,
    // and the folder then stays (seen once in a CI run: "Directory not empty").
    if (c.folder)
      Output("mv '" + runtime + "' '" + runtime + ".gone' && rm -rf '" + runtime + ".gone'");
    else
      Output("rm -f '" + runtime + "/jorv.lock'");
    QElapsedTimer waited;
    waited.start();
    struct stat info {};
    while (lstat(lock.c_str(), &info) != 0 && waited.elapsed() < 5000)
      QThread::msleep(20);
    EXPECT_EQ(lstat(lock.c_str(), &info), 0) << "the lock was not made again";
    std::cout << c.what << ": the lock back after " << waited.elapsed() << " ms\n";

    Program second(home.path(), {"JORV_DEBUG=0"});
    waited.restart();
    while (second.Running() && waited.elapsed() < 15000 && Lines(PaletteWindows()) < 2)
      QThread::msleep(50);
    EXPECT_EQ(Lines(PaletteWindows()), 1) << "a second palette started";
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(second.ExitStatus(), 0);
    EXPECT_TRUE(jorv.Running());
    second.Stop();
    jorv.Stop();
  }
}

// What jorv says and how it ends, without a desktop: its arguments, and no usable display.
TEST(JorvProgram, AnswersItsArgumentsAndSaysWhatDisplayIsMissing) {
  struct Case {
    const char* command;  // run by the shell, "jorv" replaced by the program
    int status;
    std::string output;  // stdout and stderr together
  } cases[] = {
      {"jorv --version", 0, "jorv 1.1.9\n"},
      {"jorv --bogus", 2, "jorv: unknown argument \"--bogus\"\nusage: jorv [--help | --version]\n"},
      {"jorv file.html", 2,
       "jorv: unknown argument \"file.html\"\nusage: jorv [--help | --version]\n"},
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM jorv", 1,
       "jorv: no X display: DISPLAY is not set (run jorv on an X desktop, or use "
       "scripts/run.sh, which offers a private virtual desktop)\n"},
      {"env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-0 jorv", 1,
       "jorv: this Wayland session offers no X display (DISPLAY is not set); jorv needs X11 "
       "or XWayland\n"},
      {"env -u QT_QPA_PLATFORM DISPLAY=:4999 jorv", 1,
       "jorv: cannot open the X display \":4999\"\n"},
  };
  for (const Case& c : cases) {
    std::string command = c.command;
    command.replace(command.find("jorv"), 4, JORV_PROGRAM);
    const std::string output = Output("HOME=/nonexistent " + command + " 2>&1; echo \"[$?]\"");
    EXPECT_EQ(output, c.output + "[" + std::to_string(c.status) + "]\n") << c.command;
  }
  const std::string help = Output(std::string(JORV_PROGRAM) + " --help 2>/dev/null");
  EXPECT_TRUE(help.starts_with("usage: jorv [--help | --version]\n")) << help;
  EXPECT_NE(help.find("JORV_DEBUG"), std::string::npos) << help;
  // The settings file the user would look for, where this user's config folder is, and
  // the section the options are under.
  const std::string elsewhere = Output("XDG_CONFIG_HOME=/srv/own-config HOME=/home/someone " +
                                       std::string(JORV_PROGRAM) + " --help 2>/dev/null");
  EXPECT_NE(elsewhere.find("[JORV/Options] of\n  /srv/own-config/JORV/settings.ini\n"),
            std::string::npos)
      << elsewhere;
  const std::string usual = Output("env -u XDG_CONFIG_HOME HOME=/home/someone " +
                                   std::string(JORV_PROGRAM) + " --help 2>/dev/null");
  EXPECT_NE(usual.find("\n  /home/someone/.config/JORV/settings.ini\n"), std::string::npos)
      << usual;
}

// Launch at start-up with the browser missing, then with the real one: the first says
// once what was tried and why it failed, the second says nothing at all.
TEST(JorvProgram, SaysOnceWhyTheBrowserCannotStartAndIsOtherwiseQuiet) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "browser missing" : "real browser");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath("config/JORV");
    std::ofstream(home.filePath("config/JORV/settings.ini").toStdString())
        << "[JORV/Options]\nDefaultLaunch=-1\nShowSplash=0\n";
    const std::string errors = home.filePath("stderr.txt").toStdString();
    std::vector<std::string> env;
    if (missing) env.push_back("JORV_WEBSHELL=/nonexistent/webshell");
    Program jorv(home.path(), env, errors);

    QElapsedTimer waited;
    waited.start();
    // A few poll ticks after the palette shows, the launch has run and failed or shown the
    // browser.
    auto browser_shown = [] {
      return !Output("xdotool search --onlyvisible --class webshell 2>/dev/null").empty();
    };
    while (waited.elapsed() < 30000 && jorv.Running() &&
           (PaletteWindows().empty() || (missing ? FileText(errors).empty() : !browser_shown())))
      QThread::msleep(100);
    ASSERT_TRUE(jorv.Running());
    ASSERT_FALSE(PaletteWindows().empty());
    QThread::msleep(600);  // three more poll ticks: nothing more is said
    if (missing)
      EXPECT_EQ(FileText(errors),
                "jorv: the browser: cannot start /nonexistent/webshell: No such file or "
                "directory\n");
    else
      EXPECT_TRUE(browser_shown() && FileText(errors).empty()) << FileText(errors);
    // The browser the palette started, then the palette.
    Output("pkill -KILL -P " + std::to_string(jorv.Pid()) + " 2>/dev/null");
    jorv.Stop();
  }
}

// A session that asks the toolkit for Wayland is set aside: there the palette would get
// the toolkit's own frame and fall behind the browser, and without the toolkit's Wayland
// plugin the program would abort. Both programs run on X and each says so in one line;
// the browser jorv starts inherits X and says nothing.
TEST(JorvProgram, BothProgramsRunOnXWhateverPlatformTheSessionAsksFor) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  const auto line = [](const char* program) {
    return std::string(program) +
           ": runs on X11 (xcb) in place of QT_QPA_PLATFORM=wayland: it steers its windows and "
           "the browser's with X calls\n";
  };
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QDir(home.path()).mkpath("config/JORV");
  std::ofstream(home.filePath("config/JORV/settings.ini").toStdString())
      << "[JORV/Options]\nDefaultLaunch=-1\nShowSplash=0\n";
  const std::string errors = home.filePath("jorv-stderr.txt").toStdString();
  {
    Program jorv(home.path(), {"QT_QPA_PLATFORM=wayland", "JORV_DEBUG=0"}, errors);
    QElapsedTimer waited;
    waited.start();
    auto browser_shown = [] {
      return !Output("xdotool search --onlyvisible --class webshell 2>/dev/null").empty();
    };
    while (waited.elapsed() < 30000 && jorv.Running() &&
           (PaletteWindows().empty() || !browser_shown()))
      QThread::msleep(100);
    ASSERT_TRUE(jorv.Running()) << "exit status " << jorv.ExitStatus() << "\n" << FileText(errors);
    const std::string windows = PaletteWindows();
    ASSERT_FALSE(windows.empty());
    ASSERT_TRUE(browser_shown()) << "the browser jorv launched is not an X window";
    auto x = XCalls::Open();
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->HasState(static_cast<std::uint32_t>(std::stoul(windows)), "_NET_WM_STATE_ABOVE"))
        << "the palette is not kept above";
    QThread::msleep(600);  // three more poll ticks: nothing more is said
    EXPECT_EQ(FileText(errors), line("jorv"));
    Output("pkill -KILL -P " + std::to_string(jorv.Pid()) + " 2>/dev/null");
    jorv.Stop();
  }

  // webshell on its own, as a plain browser.
  const std::string webshell = QFileInfo(JORV_PROGRAM).absolutePath().toStdString() + "/webshell";
  const std::string webshell_errors = home.filePath("webshell-stderr.txt").toStdString();
  const std::string started =
      Output("HOME='" + home.path().toStdString() + "' XDG_CONFIG_HOME='" +
             home.filePath("config").toStdString() + "' XDG_CACHE_HOME='" +
             home.filePath("cache").toStdString() + "' XDG_DATA_HOME='" +
             home.filePath("data").toStdString() +
             "' QT_QPA_PLATFORM=wayland QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu "
             "ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 '" +
             webshell + "' about:blank >/dev/null 2>'" + webshell_errors + "' & echo $!");
  ASSERT_FALSE(started.empty());
  const std::string pid = std::to_string(std::stoi(started));
  QElapsedTimer waited;
  waited.start();
  std::string shown;
  // Not our child: it has ended once it is gone or a zombie.
  const auto running = [&pid] {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string fields;
    const auto paren = std::getline(stat, fields) ? fields.rfind(')') : std::string::npos;
    return paren != std::string::npos && fields.substr(paren + 2, 1) != "Z";
  };
  while (waited.elapsed() < 30000 && running() &&
         (shown = Output("xdotool search --onlyvisible --pid " + pid + " 2>/dev/null")).empty())
    QThread::msleep(100);
  EXPECT_FALSE(shown.empty()) << "webshell shows no X window\n" << FileText(webshell_errors);
  kill(std::stoi(pid), SIGTERM);
  waited.restart();
  while (running() && waited.elapsed() < 10000)
    QThread::msleep(50);
  const std::string said = FileText(webshell_errors);
  const std::string expected = line("webshell");
  const auto first = said.find(expected);
  EXPECT_TRUE(first != std::string::npos && (first == 0 || said[first - 1] == '\n') &&
              said.find(expected, first + 1) == std::string::npos)
      << said;
}

// The processes this one has taken in as their subreaper and that still run, by their
// command lines (those that have ended are reaped).
std::vector<std::string> TakenIn() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::vector<std::string> found;
  for (const auto& [pid, process] : jorv::testing::ProcessTable()) {
    if (process.parent != getpid() || process.state == "Z") continue;
    std::string command = FileText("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    found.push_back(std::to_string(pid) + ": " + command);
  }
  return found;
}

// Where the session has no bus, the toolkit would have the D-Bus library start one
// (dbus-launch, and the dbus-daemon it leaves), which stays after the program ends. The
// program, and the browser it starts, leave nothing behind: the test takes in, as their
// subreaper, whatever they start that outlives its parent, and the program ends by its
// exit command. Where dbus-launch is not installed, one on PATH that leaves a process
// behind stands for it (the library looks there too).
TEST(JorvProgram, WithNoSessionBusNothingItStartsOutlivesIt) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  ASSERT_TRUE(PaletteWindows().empty()) << "a palette is already on this desktop";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QDir(home.path()).mkpath("config/JORV");
  std::ofstream(home.filePath("config/JORV/settings.ini").toStdString())
      << "[JORV/Options]\nDefaultLaunch=-1\nShowSplash=0\n";
  QDir(home.path()).mkpath("bin");
  const std::string launcher = home.filePath("bin/dbus-launch").toStdString();
  std::ofstream(launcher) << "#!/bin/sh\nsleep 300 </dev/null >/dev/null 2>&1 &\nexit 1\n";
  ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);
  const std::string bus =
      std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ASSERT_TRUE(TakenIn().empty());
  const std::string errors = home.filePath("stderr.txt").toStdString();
  {
    Program jorv(home.path(),
                 {"PATH=" + home.filePath("bin").toStdString() + ":" + std::getenv("PATH")},
                 errors);
    const auto browser_shown = [] {
      return !Output("xdotool search --onlyvisible --class webshell 2>/dev/null").empty();
    };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && jorv.Running() &&
           (PaletteWindows().empty() || !browser_shown()))
      QThread::msleep(100);
    ASSERT_TRUE(jorv.Running()) << FileText(errors);
    ASSERT_TRUE(browser_shown()) << FileText(errors);
    QThread::msleep(1000);  // the toolkit's bus users have looked for the bus
    // The window manager's close: the palette's exit command, which quits the browser.
    Output("wmctrl -i -c " + PaletteWindows().substr(0, PaletteWindows().find('\n')));
    waited.restart();
    while (jorv.Running() && waited.elapsed() < 15000)
      QThread::msleep(50);
    EXPECT_FALSE(jorv.Running()) << "the exit command did not end the program";
    EXPECT_EQ(jorv.ExitStatus(), 0);
  }
  // The browser ends a moment after the palette; what remains after that was left.
  std::vector<std::string> left = TakenIn();
  QElapsedTimer waited;
  waited.start();
  while (!left.empty() && waited.elapsed() < 10000) {
    QThread::msleep(100);
    left = TakenIn();
  }
  std::string named;
  for (const std::string& process : left) {
    named += process + "\n";
    kill(std::stoi(process), SIGKILL);
  }
  EXPECT_TRUE(left.empty()) << "left running:\n" << named;
  TakenIn();
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  if (!bus.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
}

// On an X display with no window manager: one line says so, and the palette stays above
// the browser it launched (nothing else keeps it there).
TEST(JorvProgram, WithoutAWindowManagerThePaletteStaysAboveTheBrowser) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display to run on";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // A display of its own, with nothing on it.
  const std::string number_file = home.filePath("display").toStdString();
  const std::string xvfb = Output("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" +
                                  number_file + "' >/dev/null 2>&1 & echo $!");
  const pid_t server = static_cast<pid_t>(std::stoi(xvfb));
  QElapsedTimer waited;
  waited.start();
  std::string number;
  while ((number = FileText(number_file)).empty() && waited.elapsed() < 10000)
    QThread::msleep(50);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string bare = ":" + number.substr(0, number.find('\n'));

  QDir(home.path()).mkpath("config/JORV");
  std::ofstream(home.filePath("config/JORV/settings.ini").toStdString())
      << "[JORV/Options]\nDefaultLaunch=-1\nShowSplash=0\n";
  const std::string errors = home.filePath("stderr.txt").toStdString();
  Program jorv(home.path(), {"DISPLAY=" + bare, "QT_QPA_PLATFORM=", "JORV_DEBUG=0"}, errors);
  const std::string on = "DISPLAY=" + bare + " ";
  auto find = [&](const std::string& how) {
    const std::string out = Output(on + "xdotool search --onlyvisible " + how + " 2>/dev/null");
    return out.empty() ? std::string() : out.substr(0, out.find('\n'));
  };
  std::string palette, browser;
  waited.restart();
  while ((palette.empty() || browser.empty()) && waited.elapsed() < 30000 && jorv.Running()) {
    QThread::msleep(100);
    palette = find("--name '^    JORV$'");
    browser = find("--class webshell");
  }
  ASSERT_FALSE(palette.empty() || browser.empty()) << FileText(errors);
  QThread::msleep(500);
  // The root's children, as xwininfo lists them: the top of the stack first.
  const std::string tree = Output(on + "xwininfo -root -children");
  auto at = [&](const std::string& id) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx ", std::stoul(id));
    return tree.find(hex);
  };
  ASSERT_NE(at(palette), std::string::npos) << tree;
  ASSERT_NE(at(browser), std::string::npos) << tree;
  EXPECT_LT(at(palette), at(browser)) << "the browser covers the palette\n" << tree;
  EXPECT_EQ(FileText(errors),
            "jorv: no window manager is running on this display: the browser cannot be put "
            "full screen\n");
  Output("pkill -KILL -P " + std::to_string(jorv.Pid()) + " 2>/dev/null");
  jorv.Stop();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

}  // namespace
}  // namespace jorv::qt
