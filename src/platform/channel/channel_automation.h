// The palette's side of the private automation channel: "InternetExplorer.application"
// starts a new webshell process holding one end of a socket pair, and every member call
// is one synchronous request/answer exchange over the other end.
//
// Time bounds. A call waits at most call_timeout (1.5 s by default) for its answer. A
// call that times out marks the browser as hung: every later call on that object fails
// at once, so a poll tick of several calls against a stopped browser costs one timeout
// in all. Once the browser has gone (end of stream, a broken pipe, a malformed answer
// or a successful Quit) every call fails at once too.
//
// Reads. The browser pushes the properties the poll reads as they change; their gets
// are answered from this end's mirror without a round trip. Each such get first drains
// what has arrived without waiting, so a browser that has gone (end of stream) fails
// the get at once and no stale value is returned; a browser not heard from (no beat, no
// push) for kSilenceLimitMs is taken for hung. Members not pushed are round trips.
//
// Start-up. Waiting for a new browser's hello may take long (up to start_timeout), so
// the wait runs the program's events every slice (while_starting): the palette never
// stands still for more than a slice, and the program may end the wait.
//
// The browser's life. Each started process is watched by a thread of its own that
// reaps it the moment it exits, so a browser that dies never lingers as a zombie. A
// browser that stopped being controlled (hung, or its channel broken while it still
// runs) is ended, first politely (SIGTERM), then forcefully (SIGKILL) after
// kEndGrace: by the next start of a browser, so that a relaunch never leaves it as a
// second window nobody steers, and by a Quit on its object, which the program's exit
// makes when it closes the browser with itself: a Quit that finds the browser already
// not answering, or that times out itself (a browser stopped just before the exit),
// ends it, so that the exit leaves no frozen window behind. A browser dropped while still under
// control is left alone: a visible one is the user's from then on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation.h"
#include "platform/browser_members.h"
#include "platform/channel/codec.h"
#include "platform/process/child_process.h"

namespace jorv::channel {

using namespace std::chrono_literals;

using platform::kBrowserClassName;
// The environment variable naming the webshell program; by default it is the file
// "webshell" next to the running program, or, installed, libexec/jorv/webshell beside
// the program's bin folder.
inline constexpr const char* kWebshellVariable = "JORV_WEBSHELL";

struct ChannelOptions {
  std::string program;                   // empty: FindWebshell()
  std::vector<std::string> arguments;    // passed after the channel's own argument
  std::vector<std::string> environment;  // "NAME=value" entries added to the child's
  std::chrono::milliseconds call_timeout = 1500ms;
  // From starting the process to its Hello: start-up, not a poll, so it may be long.
  std::chrono::milliseconds start_timeout = 20s;
  // Run about every kStartSlice while a start waits for the browser's hello: the
  // program's pending events. It returns false to give the start up (the program is
  // ending). Empty: the start just waits.
  std::function<bool()> while_starting;
  // Whether the browser's own stdout and stderr (the engine's diagnostics) reach ours;
  // when false they go to /dev/null.
  bool browser_output = true;
  // Told why a browser could not be created (what was started, and what went wrong).
  std::function<void(const std::string&)> report_failure;
};

inline constexpr std::chrono::milliseconds kStartSlice = 20ms;
using process::kEndGrace;

std::string FindWebshell();

// One browser object: a connected channel end and, when it started one, the process.
class ChannelObject final : public platform::AutomationObject {
 public:
  using State = process::Control::State;

  // Takes ownership of fd. pid is 0 when no process belongs to the object.
  ChannelObject(int fd, pid_t pid, std::chrono::milliseconds call_timeout);
  ~ChannelObject() override;

  platform::Result<Value> Get(std::string_view member) override;
  platform::Status Set(std::string_view member, const Value& value) override;
  platform::Result<Value> Call(std::string_view member, std::span<const Value> args) override;

  // Waits for the browser's Hello, running while_waiting (if any) every kStartSlice; fails
  // (and marks the object gone) on anything else, or once while_waiting returns false.
  platform::Status AwaitHello(std::chrono::milliseconds timeout,
                              const std::function<bool()>& while_waiting = {});

  State state() const { return control_.state(); }
  pid_t pid() const;
  // The process: started by this object and not yet ended (a zombie counts as ended:
  // it is reaped at once).
  bool ProcessRunning() const;

  // Test and benchmark hooks.
  // Sends bytes as they are and reads one answer frame back, as a call would.
  platform::Result<Answer> ExchangeRaw(std::span<const std::uint8_t> frame);
  // Kills the process (if any) and waits for it.
  void KillProcess();

 private:
  friend class ChannelAutomation;
  platform::Result<Value> Exchange(Request request);
  platform::Result<Answer> Roundtrip(std::span<const std::uint8_t> frame);
  platform::Status SendAll(std::span<const std::uint8_t> bytes,
                           std::chrono::steady_clock::time_point deadline);
  platform::Result<BrowserMessage> Receive(std::chrono::steady_clock::time_point deadline,
                                           bool wait_first = false);
  // The next message, or nothing once the deadline has passed (the object stays open).
  // With wait_first, right after a request has gone, it waits before it reads: the
  // answer cannot be there yet, and a read that finds nothing costs a call.
  platform::Result<std::optional<BrowserMessage>> ReceiveUntil(
      std::chrono::steady_clock::time_point deadline, bool wait_first = false);
  // Takes in a push or a beat; false for any other message.
  bool Heard(BrowserMessage& message);
  // Reads whatever has arrived, without waiting; fails once the browser is gone or has
  // been silent too long.
  platform::Status Drain();
  // A call that got no answer within call_timeout_.
  platform::Error TimedOut() const;

  int fd_;
  std::shared_ptr<process::ChildProcess> process_;
  process::Control control_;
  std::chrono::milliseconds call_timeout_;
  std::uint32_t next_sequence_ = 1;
  FrameReader reader_;
  std::map<std::string, Value> mirror_;  // lower-cased member -> value pushed
  std::chrono::steady_clock::time_point last_heard_;
};

class ChannelAutomation final : public platform::Automation {
 public:
  explicit ChannelAutomation(ChannelOptions options = {});
  ~ChannelAutomation() override;

  // Only kBrowserClassName (letter case ignored) is known. The result is a
  // ChannelObject that has already received its browser's Hello.
  platform::Result<std::unique_ptr<platform::AutomationObject>> CreateObject(
      std::string_view class_name) override;
  // Starts a browser now, hidden, for the next CreateObject: it is given to that call
  // (once its hello has come) if it still runs, and a new one is started otherwise. One
  // at most waits; dropped with this automation, it ends as a hidden browser does.
  platform::Status Prepare(std::string_view class_name) override;

  // The same, typed, for tests and benchmarks.
  platform::Result<std::unique_ptr<ChannelObject>> StartBrowser();
  // Test hook: the process of the browser started ahead; 0 when none waits.
  pid_t PreparedPid() const { return prepared_ ? prepared_->pid() : 0; }

 private:
  // Starts the process with its end of a new channel; does not wait for its hello.
  platform::Result<std::unique_ptr<ChannelObject>> Spawn();

  ChannelOptions options_;
  process::StartedProcesses started_;
  std::unique_ptr<ChannelObject> prepared_;
};

}  // namespace jorv::channel
