#include "platform/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/browser_members.h"

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace jorv::process {

using Clock = std::chrono::steady_clock;

namespace {

// The result points into the strings themselves, so the vector given must outlive it unchanged
// until posix_spawn returns. The closing null marks the end of argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (auto& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

platform::Result<pid_t> Spawn(const SpawnRequest& request) {
  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    // The name keeps its '=', so a requested "HOME=/x" replaces our "HOME=..." but leaves
    // "HOMEPAGE=..." alone.
    const auto name = text.substr(0, text.find('=') + 1);
    const bool replaced = std::any_of(request.environment.begin(), request.environment.end(),
                                      [&](const std::string& e) { return e.starts_with(name); });
    if (!replaced) environment.emplace_back(text);
  }
  environment.insert(environment.end(), request.environment.begin(), request.environment.end());
  auto argv = Pointers(arguments);
  auto envp = Pointers(environment);

  // Each descriptor handed over is first copied above the low numbers, close-on-exec, so
  // that no dup2 below finds its source already in place (which would keep the flag and
  // close it at the exec) or overwrites a source not yet copied.
  std::vector<int> copies;
  for (const auto& [ours, theirs] : request.descriptors) {
    // Takes the lowest free number from 10 up. For the pairs 3 -> 4 and 4 -> 3, a direct dup2
    // would overwrite 4 before it was copied; from copies at 10 and 11 both arrive intact.
    const int copy = fcntl(ours, F_DUPFD_CLOEXEC, 10);
    if (copy < 0) {
      // Kept at once, because the close calls below may change errno.
      const int error = errno;
      for (int c : copies)
        close(c);
      return platform::Fail(std::string("fcntl: ") + std::strerror(error));
    }
    copies.push_back(copy);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The dup2 runs in the child and leaves the new number without close-on-exec, so it survives the
  // exec while the copy closes.
  for (std::size_t i = 0; i < copies.size(); ++i)
    posix_spawn_file_actions_adddup2(&actions, copies[i], request.descriptors[i].second);
  if (request.quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  // A blocked signal mask and ignored signals pass through an exec. The child therefore starts
  // with nothing blocked and SIGPIPE at its default, whatever this process has set.
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Our copies are closed whether or not the start worked; the descriptors in the request stay
  // open here.
  for (int c : copies)
    close(c);
  // posix_spawn returns its error number, so the reason comes from that and not from errno.
  if (spawned != 0)
    return platform::Fail("cannot start " + request.program + ": " + std::strerror(spawned));
  return pid;
}

std::shared_ptr<ChildProcess> ChildProcess::Watch(pid_t pid) {
  auto child = std::shared_ptr<ChildProcess>(new ChildProcess(pid));
  // The lambda holds its own shared_ptr, so the object outlives the detached thread's work even
  // when every other owner has let go.
  std::thread([child] { child->AwaitExit(); }).detach();
  return child;
}

bool ChildProcess::Exited() {
  std::lock_guard lock(mutex_);
  return exited_;
}

bool ChildProcess::WaitExit(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // Returns at once if the process has already exited; the condition also guards against wake-ups
  // without cause.
  return exited_changed_.wait_until(lock, deadline, [&] { return exited_; });
}

void ChildProcess::Signal(int signal) {
  std::lock_guard lock(mutex_);
  if (!exited_) kill(pid_, signal);
}

// Can be called again and again: only the first call sends SIGTERM and starts the grace. With
// kEndGrace at 500 ms, End(200ms) at time 0 gives up at 200 if the process still runs; End(300ms)
// at time 600 finds the grace over, sends SIGKILL and waits until 900 at the latest.
void ChildProcess::End(std::chrono::milliseconds wait) {
  if (!ending_) {
    ending_ = true;
    ending_since_ = Clock::now();
    Signal(SIGTERM);
    Signal(SIGCONT);  // a stopped process takes its SIGTERM only once it runs
  }
  const auto deadline = Clock::now() + wait;
  const auto kill_at = ending_since_ + kEndGrace;
  if (WaitExit(std::min(deadline, kill_at))) return;
  if (Clock::now() < kill_at) return;  // not yet: a later call kills it
  Signal(SIGKILL);
  WaitExit(deadline);
}

void ChildProcess::Kill() {
  Signal(SIGKILL);
  WaitExit(Clock::now() + std::chrono::hours(1));
}

void ChildProcess::AwaitExit() {
  siginfo_t info{};
  int waited = 0;
  do {
    waited = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);
  {
    std::lock_guard lock(mutex_);
    // The process is a zombie by now, so this returns without blocking while the lock is held.
    if (waited == 0) waitpid(pid_, nullptr, 0);
    // Set even when waitid failed, so that nobody waits for an exit that will not be reported.
    exited_ = true;
  }
  exited_changed_.notify_all();
}

platform::Error Control::Lost(platform::Error why) {
  if (state_ == State::kOpen) {
    state_ = why.kind == platform::ErrorKind::kTimedOut ? State::kHung : State::kGone;
    why_ = why;
    if (process_) process_->uncontrolled = true;
  }
  return why;
}

void Control::Quit() {
  state_ = State::kQuit;
  why_ = platform::Fail(platform::ErrorKind::kGone, "quit");
}

platform::Error Control::Refused() const {
  switch (state_) {
    case State::kHung:
      return platform::Fail(platform::ErrorKind::kTimedOut,
                            who_ + " not answering (" + why_.message + ")");
    case State::kQuit:
      return platform::Fail(platform::ErrorKind::kGone, who_ + " has quit");
    case State::kGone:
    case State::kOpen:
      break;
  }
  return platform::Fail(platform::ErrorKind::kGone, who_ + " has gone (" + why_.message + ")");
}

// 2 * kEndGrace is 1000 ms: up to 500 for SIGTERM to work and the rest for SIGKILL, so a single
// call can go through both steps.
platform::Error Control::RefuseCall(std::string_view member) const {
  // A browser that no longer answers cannot be asked to close: it is ended. The call
  // still fails, as every call on it does.
  if (state_ != State::kQuit &&
      platform::EqualsIgnoringCase(member,
                                   platform::Member(platform::BrowserMemberId::kQuit).name) &&
      process_ && !process_->Exited())
    process_->End(2 * kEndGrace);
  return Refused();
}

// Lost must have been recorded before this call. While the state is still open, the browser can be
// steered, so a failed Quit leaves its process running.
platform::Error Control::QuitFailed(platform::Error error) const {
  if (state_ != State::kOpen && state_ != State::kQuit && process_ && !process_->Exited())
    process_->End(2 * kEndGrace);
  return error;
}

StartedProcesses::~StartedProcesses() {
  // What is being ended is seen to its end; a browser left to the user stays.
  std::erase_if(started_, [](const auto& child) { return child->Exited(); });
  // An earlier End with a short wait may have returned before SIGKILL was due; this one waits long
  // enough to send it.
  for (auto& child : started_)
    if (child->Ending()) child->End(2 * kEndGrace);
}

// A process that outlasts wait stays in the list, so the next call goes on from the same SIGTERM
// time.
void StartedProcesses::EndUncontrolled(std::chrono::milliseconds wait) {
  std::erase_if(started_, [](const auto& child) { return child->Exited(); });
  for (auto& child : started_)
    if (child->uncontrolled) child->End(wait);
}

}  // namespace jorv::process
