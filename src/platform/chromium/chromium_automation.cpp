#include "platform/chromium/chromium_automation.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/chromium/chromium_page.h"
#include "platform/chromium/devtools_pipe.h"
#include "platform/process/posix_io.h"
#include "platform/try.h"

namespace jorv::chromium {

using platform::Fail;
using platform::Result;
using platform::Status;
using process::Errno;

namespace {

// The descriptors Chromium reads its commands from and writes its answers to.
constexpr int kCommandFd = 3;
constexpr int kAnswerFd = 4;

}  // namespace

std::string FindChromium() {
  const char* path = std::getenv("PATH");
  const std::string_view folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::size_t from = 0;
    while (from <= folders.size()) {
      const std::size_t to = std::min(folders.find(':', from), folders.size());
      const std::filesystem::path candidate =
          std::filesystem::path(folders.substr(from, to - from)) / name;
      if (to > from && access(candidate.c_str(), X_OK) == 0) return candidate.string();
      from = to + 1;
    }
  }
  return {};
}

// ----- ChromiumAutomation -----

ChromiumAutomation::ChromiumAutomation(ChromiumOptions options) : options_(std::move(options)) {}

ChromiumAutomation::~ChromiumAutomation() = default;

Result<std::unique_ptr<platform::AutomationObject>> ChromiumAutomation::CreateObject(
    std::string_view class_name) {
  return process::CreateBrowserObject(kChromiumClassName, class_name, options_.report_failure,
                                      [this] { return StartBrowser(); });
}

Result<std::unique_ptr<ChromiumObject>> ChromiumAutomation::StartBrowser() {
  started_.EndUncontrolled(0ms);
  const std::string program = options_.program.empty() ? FindChromium() : options_.program;
  notice_ = kNotStartedNotice;
  if (program.empty()) {
    notice_ = kNoChromiumNotice;
    return Fail("no Chromium: neither chromium nor chromium-browser is on PATH");
  }

  int commands[2], answers[2];
  if (pipe2(commands, O_CLOEXEC) != 0) return Fail(Errno("pipe2"));
  if (pipe2(answers, O_CLOEXEC) != 0) {
    close(commands[0]);
    close(commands[1]);
    return Fail(Errno("pipe2"));
  }
  // Our ends, owned from here on; Chromium's are closed once it has them.
  auto pipe = DevToolsPipe::Open(commands[1], answers[0]);
  if (!pipe) {
    close(commands[0]);
    close(answers[1]);
    return pipe.error();
  }
  process::SpawnRequest request{program,
                                {"--remote-debugging-pipe", "--no-first-run",
                                 "--no-default-browser-check", "--disable-session-crashed-bubble",
                                 // An X window whatever the session: on a Wayland session
                                 // Chromium would open a window of the compositor's own,
                                 // which no X call can find or steer. XWayland serves it.
                                 "--ozone-platform=x11",
                                 // The page alone in its window: no tabs, no address bar.
                                 std::string("--app=") + kStartPage},
                                options_.environment,
                                {{commands[0], kCommandFd}, {answers[1], kAnswerFd}},
                                !options_.browser_output};
  // Chromium refuses to run as root with its sandbox on; a normal user keeps it. Its own
  // warning about the flag would cover the top of the page for good: the flag that
  // marks a run as steered keeps the page clear, and the user hears why here, once.
  if (geteuid() == 0) {
    request.arguments.emplace_back("--no-sandbox");
    request.arguments.emplace_back("--test-type");
    static std::once_flag said;
    std::call_once(said, [] {
      std::fputs("jorv: running as root: Chromium cannot keep its sandbox, so it runs without\n",
                 stderr);
    });
  }
  if (!options_.user_data_dir.empty())
    request.arguments.push_back("--user-data-dir=" + options_.user_data_dir);
  request.arguments.insert(request.arguments.end(), options_.arguments.begin(),
                           options_.arguments.end());
  auto spawned = process::Spawn(request);
  close(commands[0]);
  close(answers[1]);
  JORV_TRY_LET(pid, std::move(spawned));
  auto child = process::ChildProcess::Watch(pid);
  started_.Add(child);
  auto object = std::make_unique<ChromiumObject>(std::move(pipe).value(), child, options_);
  // Creation is start-up, not a poll: its commands may take longer than a call.
  const auto call_timeout = object->call_timeout_;
  object->call_timeout_ = std::max(call_timeout, std::chrono::milliseconds(5s));
  Status attached = object->Attach(
      [this] {
        started_.EndUncontrolled(0ms);
        return !options_.while_starting || options_.while_starting();
      },
      options_.start_timeout);
  object->call_timeout_ = call_timeout;
  started_.EndUncontrolled(2 * process::kEndGrace);
  if (!attached) {
    if (object->window_unseen_) notice_ = kWindowUnseenNotice;
    object->KillProcess();
    return Fail(program + " did not start: " + attached.error().message);
  }
  notice_.clear();
  return object;
}

}  // namespace jorv::chromium
