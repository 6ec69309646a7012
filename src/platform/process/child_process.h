// The life of a browser process the program started: spawning it with the descriptors
// it is given and nothing else, watching it so that it is reaped the moment it exits,
// and ending it (politely, then forcefully) once nobody steers it any more. Shared by
// every browser class; POSIX only.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation.h"
#include "platform/result.h"
#include "platform/text.h"

namespace jorv::process {

using namespace std::chrono_literals;

// From SIGTERM to SIGKILL for a process that is ended.
inline constexpr std::chrono::milliseconds kEndGrace = 500ms;

struct SpawnRequest {
  std::string program;                   // a path; PATH is not searched
  std::vector<std::string> arguments;    // argv[1...]
  std::vector<std::string> environment;  // "NAME=value" entries added to (or replacing) ours
  // Our descriptor -> the child's number for it. The child gets these and its standard
  // streams; every other descriptor of ours is close-on-exec and stays ours.
  std::vector<std::pair<int, int>> descriptors;
  bool quiet = false;  // the child's stdout and stderr go to /dev/null
};

// Starts the program; its process id.
platform::Result<pid_t> Spawn(const SpawnRequest& request);

// An automation's CreateObject for the one class it serves (letter case ignored): start
// () makes the object; a start that fails is told to report (when set) before it is
// returned.
template <typename Start>
platform::Result<std::unique_ptr<platform::AutomationObject>> CreateBrowserObject(
    std::string_view served, std::string_view class_name,
    const std::function<void(const std::string&)>& report, Start start) {
  if (!platform::EqualsIgnoringCase(class_name, served))
    return platform::Fail("unknown class " + std::string(class_name));
  auto object = start();
  if (!object) {
    if (report) report(object.error().message);
    return object.error();
  }
  return std::unique_ptr<platform::AutomationObject>(std::move(object).value());
}

// A started process, watched by a thread of its own that waits for it to exit and reaps
// it at once. The wait does not reap (WNOWAIT): the process stays a zombie, its pid
// taken, until the watcher reaps it under the lock that signals take too, so a signal
// never reaches a later process that got the same pid.
class ChildProcess {
 public:
  static std::shared_ptr<ChildProcess> Watch(pid_t pid);

  pid_t pid() const { return pid_; }
  bool Exited();
  // True once the process has exited, by the deadline.
  bool WaitExit(std::chrono::steady_clock::time_point deadline);
  void Signal(int signal);
  // Politely, then forcefully after the grace; waits at most wait in all for the end.
  // Used from the program's thread only.
  void End(std::chrono::milliseconds wait);
  bool Ending() const { return ending_; }
  // SIGKILL, and waits for the end.
  void Kill();

  // No longer steered by its object: ended at the next start or by a Quit.
  std::atomic<bool> uncontrolled = false;

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  void AwaitExit();

  const pid_t pid_;
  std::mutex mutex_;
  std::condition_variable exited_changed_;
  bool exited_ = false;
  bool ending_ = false;
  std::chrono::steady_clock::time_point ending_since_;
};

// Whether a browser object still steers its browser, and if not, why: the first loss
// (gone, hung, or a successful Quit) holds, and from then on every call is refused with
// the reason. who names the browser in the texts ("browser", "Chromium").
class Control {
 public:
  enum class State { kOpen, kHung, kGone, kQuit };

  Control(std::string who, std::shared_ptr<ChildProcess> process)
      : who_(std::move(who)), process_(std::move(process)) {}

  State state() const { return state_; }
  bool open() const { return state_ == State::kOpen; }
  // Stops steering for why (the first loss only): a browser that did not answer in time
  // (kTimedOut) is hung, one lost for any other reason has gone. The process, if any, is
  // no longer controlled from then on. Returns why.
  platform::Error Lost(platform::Error why);
  // The browser was asked to close and did.
  void Quit();
  // The error every call gets once the object no longer steers its browser, of the
  // loss's kind (kTimedOut while hung, kGone once gone or quit). A Quit (member) on a
  // browser that stopped answering or broke its channel ends the process.
  platform::Error Refused() const;
  platform::Error RefuseCall(std::string_view member) const;
  // A Quit that got no answer because the browser stopped answering or broke its
  // channel while it still runs: the process is ended (it was asked to close, and
  // cannot), so that nothing of it stays on the screen. Returns the Quit's error.
  platform::Error QuitFailed(platform::Error error) const;

 private:
  std::string who_;
  std::shared_ptr<ChildProcess> process_;
  State state_ = State::kOpen;
  platform::Error why_;
};

// The processes one automation started: those no longer controlled are ended before the
// next start, so that a relaunch never leaves a second window nobody steers.
class StartedProcesses {
 public:
  ~StartedProcesses();
  StartedProcesses() = default;
  StartedProcesses(const StartedProcesses&) = delete;
  StartedProcesses& operator=(const StartedProcesses&) = delete;

  void Add(std::shared_ptr<ChildProcess> child) { started_.push_back(std::move(child)); }
  // SIGTERM at the first call, SIGKILL once kEndGrace has passed; waits up to wait for
  // them to end.
  void EndUncontrolled(std::chrono::milliseconds wait);

 private:
  std::vector<std::shared_ptr<ChildProcess>> started_;
};

}  // namespace jorv::process
