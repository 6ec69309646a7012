#include "platform/channel/channel_automation.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/browser_members.h"
#include "platform/process/posix_io.h"
#include "platform/text.h"
#include "platform/try.h"

namespace jorv::channel {

namespace {

using platform::Error;
using platform::ErrorKind;
using platform::Fail;
using platform::Result;
using platform::Status;
using process::Errno;
using process::MillisecondsLeft;
using Clock = std::chrono::steady_clock;

// The descriptor the browser finds its end of the channel on.
constexpr int kBrowserFd = 3;

}  // namespace

// A non-empty environment variable wins. Otherwise the program beside our own executable is
// preferred, then the installed one: from /opt/bin that is /opt/libexec/jorv/webshell. With
// neither present the path beside us is returned, so a failed start names that place.
std::string FindWebshell() {
  if (const char* path = std::getenv(kWebshellVariable); path && *path) return path;
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "webshell";
  const auto beside = self.parent_path() / "webshell";
  const auto installed = self.parent_path().parent_path() / "libexec" / "jorv" / "webshell";
  if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
    return installed.string();
  return beside.string();
}

// ----- ChannelObject -----

ChannelObject::ChannelObject(int fd, pid_t pid, std::chrono::milliseconds call_timeout)
    : fd_(fd),
      process_(pid > 0 ? process::ChildProcess::Watch(pid) : nullptr),
      control_("browser", process_),
      call_timeout_(call_timeout),
      last_heard_(Clock::now()) {
  // A channel that cannot be made non-blocking would stall the palette on every read:
  // such an object steers nothing, and every call says why.
  if (Status ready = process::SetNonBlocking(fd_); !ready) control_.Lost(ready.error());
}

ChannelObject::~ChannelObject() {
  // Closing our end is what tells the browser it has been dropped: a hidden browser
  // exits, a visible one stays open for the user. Its watcher reaps it whenever it ends.
  if (fd_ >= 0) close(fd_);
}

pid_t ChannelObject::pid() const {
  return process_ ? process_->pid() : 0;
}

bool ChannelObject::ProcessRunning() const {
  return process_ && !process_->Exited();
}

Status ChannelObject::SendAll(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      const int left = MillisecondsLeft(deadline);
      if (left == 0 || poll(&p, 1, left) == 0) return control_.Lost(TimedOut());
      continue;
    }
    return control_.Lost(Fail(ErrorKind::kGone, Errno("send")));
  }
  return {};
}

Error ChannelObject::TimedOut() const {
  return Fail(ErrorKind::kTimedOut,
              "no answer within " + std::to_string(call_timeout_.count()) + " ms");
}

Result<std::optional<BrowserMessage>> ChannelObject::ReceiveUntil(Clock::time_point deadline,
                                                                  bool wait_first) {
  for (;;) {
    auto next = reader_.Next();
    if (!next) return control_.Lost(next.error());
    if (next->has_value()) {
      auto message = DecodeBrowserMessage(**next);
      if (!message) return control_.Lost(message.error());
      last_heard_ = Clock::now();
      return std::optional<BrowserMessage>(std::move(message).value());
    }
    if (!wait_first) {
      std::uint8_t buffer[4096];
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got > 0) {
        reader_.Append(std::span(buffer, static_cast<std::size_t>(got)));
        continue;
      }
      if (got == 0) return control_.Lost(Fail(ErrorKind::kGone, "end of stream"));
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        return control_.Lost(Fail(ErrorKind::kGone, Errno("recv")));
    }
    wait_first = false;
    pollfd p{fd_, POLLIN, 0};
    const int left = MillisecondsLeft(deadline);
    const int ready = left == 0 ? 0 : poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::optional<BrowserMessage>();
  }
}

Result<BrowserMessage> ChannelObject::Receive(Clock::time_point deadline, bool wait_first) {
  for (;;) {
    JORV_TRY_LET(message, ReceiveUntil(deadline, std::exchange(wait_first, false)));
    if (!message.has_value()) return control_.Lost(TimedOut());
    if (!Heard(*message)) return std::move(*message);
  }
}

// True means the message was dealt with here; false leaves an answer or a hello to the caller. The
// mirror is keyed in lower case because Get looks members up without regard to case.
bool ChannelObject::Heard(BrowserMessage& message) {
  if (auto* push = std::get_if<Push>(&message)) {
    mirror_[platform::LowerAscii(push->member)] = std::move(push->value);
    return true;
  }
  return std::holds_alternative<Beat>(message);
}

Status ChannelObject::Drain() {
  for (;;) {
    JORV_TRY_LET(message, ReceiveUntil(Clock::now()));
    if (!message.has_value()) break;
    if (!Heard(*message))
      return control_.Lost(
          Fail(ErrorKind::kMalformed, "malformed frame: an answer nobody asked for"));
  }
  if (Clock::now() - last_heard_ > std::chrono::milliseconds(kSilenceLimitMs))
    return control_.Lost(Fail(ErrorKind::kTimedOut,
                              "not heard from for " + std::to_string(kSilenceLimitMs) + " ms"));
  return {};
}

Result<Answer> ChannelObject::Roundtrip(std::span<const std::uint8_t> frame) {
  if (!control_.open()) return control_.Refused();
  const auto deadline = Clock::now() + call_timeout_;
  JORV_TRY(SendAll(frame, deadline));
  JORV_TRY_LET(message, Receive(deadline, /*wait_first=*/true));
  if (auto* answer = std::get_if<Answer>(&message)) return std::move(*answer);
  return control_.Lost(Fail(ErrorKind::kMalformed, "malformed frame: a second hello"));
}

Result<Value> ChannelObject::Exchange(Request request) {
  request.sequence = next_sequence_++;
  JORV_TRY_LET(answer, Roundtrip(EncodeRequest(request)));
  if (answer.sequence != request.sequence)
    return control_.Lost(Fail(ErrorKind::kMalformed, "malformed frame: answer out of sequence"));
  if (auto* error = std::get_if<Error>(&answer.outcome)) return std::move(*error);
  return std::get<Value>(std::move(answer.outcome));
}

Result<Value> ChannelObject::Get(std::string_view member) {
  if (!control_.open()) return control_.Refused();
  // Draining first brings the mirror up to date, so the value found below is the latest one
  // pushed. A member not pushed so far costs a round trip.
  JORV_TRY(Drain());
  if (auto it = mirror_.find(platform::LowerAscii(member)); it != mirror_.end()) return it->second;
  return Exchange(Request{0, Op::kGet, std::string(member), {}});
}

// The mirror is not written here: it changes only when the browser pushes the new value.
Status ChannelObject::Set(std::string_view member, const Value& value) {
  JORV_TRY(Exchange(Request{0, Op::kSet, std::string(member), {value}}));
  return {};
}

// The open check comes before Exchange so that the refusal can depend on the member called.
Result<Value> ChannelObject::Call(std::string_view member, std::span<const Value> args) {
  if (!control_.open()) return control_.RefuseCall(member);
  auto result = Exchange(Request{0, Op::kCall, std::string(member), {args.begin(), args.end()}});
  // Quit also changes the control state. A failure goes through QuitFailed, which decides the
  // result returned, and a success marks the browser as quit.
  if (platform::EqualsIgnoringCase(member,
                                   platform::Member(platform::BrowserMemberId::kQuit).name)) {
    if (!result) return control_.QuitFailed(result.error());
    control_.Quit();
  }
  return result;
}

Status ChannelObject::AwaitHello(std::chrono::milliseconds timeout,
                                 const std::function<bool()>& while_waiting) {
  if (!control_.open()) return control_.Refused();
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto slice = std::min(deadline, Clock::now() + kStartSlice);
    auto message = ReceiveUntil(slice);
    if (!message) {
      control_.Lost(message.error());
      if (message.error().kind == ErrorKind::kNotSupported)
        return Fail(ErrorKind::kNotSupported,
                    "the browser is of another version (" + message.error().message + ")");
      return message.error();
    }
    if (message->has_value()) {
      if (!std::holds_alternative<Hello>(**message))
        return control_.Lost(Fail(ErrorKind::kMalformed, "malformed frame: expected hello"));
      return {};
    }
    // A browser that never said hello is of no use, hung or not.
    if (Clock::now() >= deadline)
      return control_.Lost(
          Fail(ErrorKind::kGone, "no hello within " + std::to_string(timeout.count()) + " ms"));
    if (while_waiting && !while_waiting()) return control_.Lost(Fail("the start was given up"));
  }
}

// Sends a frame encoded by the caller. The answer's sequence number is not compared, and
// next_sequence_ does not advance.
Result<Answer> ChannelObject::ExchangeRaw(std::span<const std::uint8_t> frame) {
  return Roundtrip(frame);
}

void ChannelObject::KillProcess() {
  if (process_) process_->Kill();
}

// ----- ChannelAutomation -----

ChannelAutomation::ChannelAutomation(ChannelOptions options) : options_(std::move(options)) {
  if (options_.program.empty()) options_.program = FindWebshell();
}

ChannelAutomation::~ChannelAutomation() = default;

Result<std::unique_ptr<platform::AutomationObject>> ChannelAutomation::CreateObject(
    std::string_view class_name) {
  return process::CreateBrowserObject(kBrowserClassName, class_name, options_.report_failure,
                                      [this] { return StartBrowser(); });
}

// Only spawns the process; its hello is awaited later, in StartBrowser. A second call keeps the
// browser already started ahead.
Status ChannelAutomation::Prepare(std::string_view class_name) {
  if (prepared_ || !platform::EqualsIgnoringCase(class_name, kBrowserClassName)) return {};
  JORV_TRY_ASSIGN(prepared_, Spawn());
  return {};
}

Result<std::unique_ptr<ChannelObject>> ChannelAutomation::Spawn() {
  int ends[2];
  // Close-on-exec keeps our end out of child processes; the browser receives its own end as
  // descriptor kBrowserFd through the spawn request.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return Fail(Errno("socketpair"));
  process::SpawnRequest request{options_.program,
                                {"--automation-fd=" + std::to_string(kBrowserFd)},
                                options_.environment,
                                {{ends[1], kBrowserFd}},
                                !options_.browser_output};
  request.arguments.insert(request.arguments.end(), options_.arguments.begin(),
                           options_.arguments.end());
  auto pid = process::Spawn(request);
  // Our copy of the browser's end must go whether or not the spawn worked. Left open, it would
  // keep the channel alive after the browser's death, and end of stream would never be seen.
  close(ends[1]);
  if (!pid) {
    close(ends[0]);
    return pid.error();
  }
  // From here the object owns our end and closes it in its destructor.
  auto object = std::make_unique<ChannelObject>(ends[0], *pid, options_.call_timeout);
  started_.Add(object->process_);
  return object;
}

Result<std::unique_ptr<ChannelObject>> ChannelAutomation::StartBrowser() {
  // A browser nobody steers any more does not stay beside the new one: asked to end
  // now, killed if need be once the grace has passed (the new one's start goes on
  // meanwhile).
  started_.EndUncontrolled(0ms);

  // The browser started ahead, unless it has ended meanwhile.
  std::unique_ptr<ChannelObject> object = std::move(prepared_);
  if (object && !object->ProcessRunning()) object.reset();
  if (!object) JORV_TRY_ASSIGN(object, Spawn());
  Status hello = object->AwaitHello(options_.start_timeout, [this] {
    started_.EndUncontrolled(0ms);
    return !options_.while_starting || options_.while_starting();
  });
  // Gone before the new browser is handed over (within the grace and a kill).
  started_.EndUncontrolled(2 * kEndGrace);
  if (!hello) {
    object->KillProcess();
    return Fail(hello.error().kind, options_.program + " did not start: " + hello.error().message);
  }
  return object;
}

}  // namespace jorv::channel
