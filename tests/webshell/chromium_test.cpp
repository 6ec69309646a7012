// What the Chromium class promises beyond the shared contract: the DevTools pipe
// reaches the Chromium it belongs to and nothing else, no debugging port is opened, a
// Chromium that cannot be started fails the creation and says why once, and a start
// keeps the program's events running however long Chromium takes.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chromium_harness.h"
#include "platform/chromium/home_page.h"
#include "platform/chromium/x_window.h"
#include "shared/x_view.h"

namespace jorv::testing {
namespace {

using namespace std::chrono_literals;

// readlink writes no terminating zero, so the text is built from the length it returns. A link
// that can't be read, as when the process has just ended, gives empty text, which is neither a
// pipe's nor a socket's name.
std::string Link(const std::string& path) {
  char target[256];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Processes are the entries of /proc whose names are numbers: atoi turns a name such as "self"
// into 0, which is dropped. The list is a snapshot, so a process in it may be gone by the time a
// caller looks at it.
std::vector<pid_t> AllProcesses() {
  std::vector<pid_t> pids;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc))
      if (const int pid = std::atoi(entry->d_name); pid > 0) pids.push_back(pid);
    closedir(proc);
  }
  return pids;
}

// The command name stands in parentheses and may itself hold spaces and parentheses, so the fields
// are counted from the last ')'. For "12 (a) b) S 7" the rest read is "S 7", which gives parent 7.
// A process that has gone leaves the line empty and gives 0, which is no process in a tree.
pid_t Parent(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

// The process and every descendant.
std::vector<pid_t> Tree(pid_t root) {
  std::vector<pid_t> tree{root};
  // /proc need not list a parent before its child, so the passes repeat until one adds nothing.
  // With a child listed first, the first pass adds the parent and the second adds the child.
  for (bool grew = true; grew;) {
    grew = false;
    for (pid_t pid : AllProcesses()) {
      if (std::find(tree.begin(), tree.end(), pid) != tree.end()) continue;
      if (std::find(tree.begin(), tree.end(), Parent(pid)) != tree.end()) {
        tree.push_back(pid);
        grew = true;
      }
    }
  }
  return tree;
}

// Descriptor number -> what it is ("pipe:[123]", "socket:[456]", a path), per process.
std::vector<std::pair<int, std::string>> Descriptors(pid_t pid) {
  std::vector<std::pair<int, std::string>> out;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.')
        out.emplace_back(std::atoi(entry->d_name), Link(folder + "/" + entry->d_name));
    closedir(dir);
  }
  return out;
}

// The inodes of the TCP sockets listening on this machine.
std::set<std::string> ListeningSockets() {
  // The names are built in the form a descriptor's link has, "socket:[456]", so they compare
  // directly with what Descriptors returns. A table that can't be opened adds nothing.
  std::set<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      for (std::string field; fields >> field;)
        f.push_back(field);
      // Counting from 0, field 3 is the socket's state, where 0A means listening, and field 9 is
      // its inode. The size check keeps a short line from being read past its end.
      if (f.size() > 9 && f[3] == "0A") inodes.insert("socket:[" + f[9] + "]");
    }
  }
  return inodes;
}

TEST(ChromiumTest, ThePipeReachesItsChromiumAloneAndNoPortIsOpened) {
  auto first = ChromiumHarness::Start();
  // Start also gives null when Chromium is there but fails to start. That case has already
  // recorded a failure, so it is not skipped and stops at the assertion below.
  if (!first && !::testing::Test::HasFailure()) GTEST_SKIP() << "no Chromium or no X desktop";
  ASSERT_NE(first, nullptr);
  // A second browser is started after the first: it must not get the first one's pipe.
  auto second = ChromiumHarness::Start();
  ASSERT_NE(second, nullptr);

  const pid_t chromium = first->chromium().pid();
  // A pipe's name carries its inode, so the same name in two processes means the same pipe. Being
  // a set, this reaches size 2 only if descriptors 3 and 4 are two different pipes.
  std::set<std::string> pipe;
  for (const auto& [fd, what] : Descriptors(chromium))
    if (fd == 3 || fd == 4) pipe.insert(what);
  ASSERT_EQ(pipe.size(), 2u) << "descriptors 3 and 4 are the DevTools pipe";
  for (const auto& what : pipe)
    EXPECT_TRUE(what.starts_with("pipe:")) << what;

  // Taken once both browsers are up, so that a port opened during either start is in the list.
  const std::set<std::string> listening = ListeningSockets();
  for (const pid_t owner : {chromium, second->chromium().pid()}) {
    for (const pid_t pid : Tree(owner)) {
      for (const auto& [fd, what] : Descriptors(pid)) {
        // The one permitted place is the first browser's own process at 3 and 4. A duplicate at
        // another number, or a copy inherited by a child or by the second browser, still fails.
        if (pid == chromium && (fd == 3 || fd == 4)) continue;
        EXPECT_EQ(pipe.count(what), 0u)
            << "process " << pid << " (of " << owner << ") holds the pipe at " << fd;
        EXPECT_EQ(listening.count(what), 0u) << "process " << pid << " listens at " << fd;
      }
    }
  }
}

TEST(ChromiumTest, AChromiumThatCannotStartFailsTheCreationAndSaysWhyOnce) {
  // The user hears of each in plain words (once); the report names the program.
  const struct {
    const char* program;  // "": looked for on PATH, which has none
    const char* notice;
  } cases[] = {
      {"/nonexistent/chromium", chromium::kNotStartedNotice},
      {"/bin/false", chromium::kNotStartedNotice},
      {"", chromium::kNoChromiumNotice},
  };
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    chromium::ChromiumOptions options;
    options.program = c.program;
    options.start_timeout = 5s;
    std::vector<std::string> said;
    options.report_failure = [&](const std::string& why) { said.push_back(why); };
    chromium::ChromiumAutomation automation(options);
    if (!*c.program) setenv("PATH", "/nonexistent", 1);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(automation.CreateObject("chromium.APPLICATION").ok());
    setenv("PATH", path.c_str(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 3s) << "an ended start is not waited out";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said.front().find(*c.program ? c.program : "PATH"), std::string::npos)
        << said.front();
    EXPECT_EQ(automation.TakeNotice(), c.notice);
    EXPECT_EQ(automation.TakeNotice(), "");
  }
  chromium::ChromiumAutomation automation;
  EXPECT_FALSE(automation.CreateObject("InternetExplorer.application").ok()) << "not its class";
}

// However long Chromium takes to answer, stopped before it does included, the start runs
// the program's events every slice; the program can give it up (it is ending), and then
// the start ends at once and Chromium with it.
TEST(ChromiumTest, AStartKeepsTheProgramLiveAndCanBeGivenUp) {
  if (chromium::FindChromium().empty() || !XView::Open()) GTEST_SKIP() << "no Chromium or no X";
  using Clock = std::chrono::steady_clock;
  const std::filesystem::path scratch =
      std::filesystem::path(::testing::TempDir()) / ("start-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  const struct {
    const char* what;
    bool stopped;  // by itself, as it starts: it never answers
  } cases[] = {{"a normal start", false}, {"stopped before it answers", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path wrapper = scratch / "chromium", pid_file = scratch / "pid";
    std::filesystem::remove(pid_file);
    std::ofstream(wrapper) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\n"
                           << (c.stopped ? "kill -STOP $$\n" : "") << "exec '"
                           << chromium::FindChromium() << "' \"$@\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    chromium::ChromiumOptions options = ChromiumTestOptions(scratch / "profile", "");
    options.program = wrapper.string();
    std::vector<Clock::time_point> ticks;
    const auto begun = Clock::now();
    options.while_starting = [&] {
      ticks.push_back(Clock::now());
      return !c.stopped || Clock::now() - begun < 1s;  // the program is ending after a second
    };
    chromium::ChromiumAutomation automation(options);
    auto object = automation.StartBrowser();
    const auto ended = Clock::now();
    if (c.stopped) {
      ASSERT_FALSE(object.ok());
      EXPECT_NE(object.error().message.find("given up"), std::string::npos)
          << object.error().message;
      EXPECT_LE(ended - begun, 1500ms);
    } else {
      ASSERT_TRUE(object.ok()) << object.error().message;
    }
    ticks.insert(ticks.begin(), begun);
    ticks.push_back(ended);
    Clock::duration longest{};
    for (std::size_t i = 1; i < ticks.size(); ++i)
      longest = std::max(longest, ticks[i] - ticks[i - 1]);
    EXPECT_LE(longest, 100ms)
        << "the longest the program's events waited: "
        << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    pid_t pid = 0;
    std::ifstream(pid_file) >> pid;
    ASSERT_GT(pid, 0);
    if (object.ok()) (*object)->KillProcess();
    EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "Chromium is still there";
  }
  std::filesystem::remove_all(scratch);
}

// A browser set full screen while hidden is full screen from its first frame shown: through
// the show, a hide and a second show, a watcher that reads the window's state about every
// millisecond never finds it on the screen out of full screen (its title bar showing).
// (Chromium's own first map, as it starts, is measured in bench/chromium_start_bench.)
TEST(ChromiumTest, AFullScreenBrowserShownAndHiddenNeverShowsItsWindowOutOfFullScreen) {
  if (chromium::FindChromium().empty() || !XView::Open()) GTEST_SKIP() << "no Chromium or no X";
  const std::filesystem::path scratch =
      std::filesystem::path(::testing::TempDir()) / ("frames-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  const std::filesystem::path wrapper = scratch / "chromium", pid_file = scratch / "pid";
  std::ofstream(wrapper) << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nexec '"
                         << chromium::FindChromium() << "' \"$@\"\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  chromium::ChromiumOptions options = ChromiumTestOptions(scratch / "profile", "");
  options.program = wrapper.string();

  const char* steps[] = {"", "the show", "the hide", "the second show"};
  std::atomic<bool> done = false;
  std::atomic<int> step = 0, out_of_full_screen = 0, first_out = -1, viewable = 0;
  std::thread watcher([&] {
    std::optional<std::uint32_t> window;
    while (!done) {
      if (!window) {
        pid_t pid = 0;
        std::ifstream(pid_file) >> pid;
        if (pid > 0) window = chromium::FindBrowserWindow(pid);
      } else {
        // Viewable before and after the state was read: a window being withdrawn loses its
        // state once it is unmapped, one being shown is given it before it is mapped, and a
        // single pair of reads can fall across either change.
        const bool viewable_before = chromium::WindowViewable(*window);
        const bool full_screen = chromium::WindowFullScreen(*window);
        if (viewable_before && chromium::WindowViewable(*window)) {
          ++viewable;
          if (!full_screen && step > 0 && out_of_full_screen++ == 0) first_out = step.load();
        }
      }
      std::this_thread::sleep_for(1ms);
    }
  });
  chromium::ChromiumAutomation automation(options);
  auto object = automation.StartBrowser();
  std::string failed = object.ok() ? "" : object.error().message;
  if (const auto set = object.ok() ? (*object)->Set("FullScreen", true) : platform::Status(); !set)
    failed = set.error().message;
  for (const bool visible : {true, false, true}) {
    ++step;
    if (!failed.empty()) break;
    if (const auto set = (*object)->Set("Visible", visible); !set)
      failed = std::string(steps[step]) + ": " + set.error().message;
    std::this_thread::sleep_for(300ms);
  }
  done = true;
  watcher.join();
  ASSERT_EQ(failed, "");
  EXPECT_GT(viewable, 0) << "the watcher never saw the window";
  EXPECT_EQ(out_of_full_screen, 0)
      << "about " << out_of_full_screen.load() << " ms out of full screen, first during "
      << steps[std::max(1, first_out.load())];
  EXPECT_EQ((*object)->Get("FullScreen").value(), platform::Value{true});
  (*object)->KillProcess();
  // Chromium may still be writing its profile as it ends.
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

// Home for the user's Chromium: the home page its profile sets, else webshell's, else the
// start page the program installs.
TEST(ChromiumTest, HomeIsTheProfilesHomePageElseWebshellsElseTheStartPage) {
  const std::filesystem::path profile =
      std::filesystem::path(::testing::TempDir()) / ("profile-" + std::to_string(getpid()));
  std::filesystem::create_directories(profile / "Default");
  const std::string start = "file:///usr/share/jorv/pages/home.html";
  // The profile's home page counts only while homepage_is_newtabpage is false: the second case has
  // the same address with true and falls to webshell's. A file that is not JSON counts as one that
  // sets nothing.
  const struct {
    const char* preferences;  // nullptr: no Preferences file
    const char* webshell;
    std::string want;
  } cases[] = {
      {R"({"homepage": "https://example.test/mine", "homepage_is_newtabpage": false})", "",
       "https://example.test/mine"},
      {R"({"homepage": "https://example.test/mine", "homepage_is_newtabpage": true})",
       "http://webshell.test/", "http://webshell.test/"},
      {R"({"browser": {}})", "", start},
      {"not json", "", start},
      {nullptr, "http://webshell.test/", "http://webshell.test/"},
      {nullptr, "", start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preferences ? c.preferences : "(no Preferences)");
    // Clears what the case before wrote, so that a case with nullptr really has no file. Removing
    // a file that isn't there is no error.
    std::filesystem::remove(profile / "Default" / "Preferences");
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before ChooseHomePage reads it.
    if (c.preferences) std::ofstream(profile / "Default" / "Preferences") << c.preferences;
    EXPECT_EQ(chromium::ChooseHomePage(profile.string(), c.webshell, start), c.want);
  }
  std::filesystem::remove_all(profile);
}

// The window a process shows is found wherever its frame holds it: right inside the
// frame, inside a wrapper window within the frame (as kwin frames every client), or one
// window deeper still. The pids are ones no real window carries.
TEST(ChromiumTest, TheBrowserWindowIsFoundHoweverDeepItsFrameHoldsIt) {
  auto desktop = XView::Open();
  if (!desktop) GTEST_SKIP() << "no X desktop";
  for (const int wrappers : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << wrappers << " wrapper windows in the frame");
    const pid_t pid = 0x3fffff00 + wrappers;
    const std::uint32_t window = desktop->CreateFramedWindow(wrappers, pid);
    const auto found = chromium::FindBrowserWindow(pid);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, window);
    EXPECT_TRUE(chromium::WindowViewable(*found));
  }
}

}  // namespace
}  // namespace jorv::testing
