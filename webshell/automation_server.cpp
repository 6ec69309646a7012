#include "automation_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "browser_window.h"
#include "platform/browser_members.h"
#include "platform/text.h"

namespace webshell {

namespace {

using channel::Answer;
using channel::Op;
using channel::Request;
using platform::BrowserMember;
using platform::Error;
using platform::Value;

std::optional<std::int32_t> ReadInteger(const Value& value) {
  if (const auto* i = std::get_if<std::int16_t>(&value)) return *i;
  if (const auto* l = std::get_if<std::int32_t>(&value)) return *l;
  return std::nullopt;
}

Value Text(const QString& s) {
  return s.toStdString();
}

Answer Ok(Value value = {}) {
  return Answer{0, std::move(value)};
}
Answer Failed(std::string message) {
  return Answer{0, Error{std::move(message)}};
}

// Member names are matched without regard to letter case, as automation clients expect.
bool Is(const std::string& name, std::string_view member) {
  return jorv::platform::EqualsIgnoringCase(name, member);
}

platform::MemberAccess AccessOf(Op op) {
  switch (op) {
    case Op::kGet:
      return platform::MemberAccess::kGet;
    case Op::kSet:
      return platform::MemberAccess::kSet;
    case Op::kCall:
      return platform::MemberAccess::kCall;
  }
  return platform::MemberAccess::kGet;
}

}  // namespace

AutomationServer::AutomationServer(int fd, BrowserWindow& window, bool test_hooks, QObject* parent)
    : QObject(parent), fd_(fd), window_(window), test_hooks_(test_hooks) {
  // Keep the channel out of the page processes the browser starts.
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

AutomationServer::~AutomationServer() {
  StopThread();
  if (wake_ >= 0) close(wake_);
  if (fd_ >= 0) close(fd_);
}

void AutomationServer::Start() {
  if (wake_ < 0) {
    std::fprintf(stderr, "webshell: eventfd: %s\n", std::strerror(errno));
    Detach();
    return;
  }
  if (!Send(channel::EncodeHello({static_cast<std::uint32_t>(getpid())}))) {
    Detach();
    return;
  }
  Publish();
  connect(&window_, &BrowserWindow::changed, this, &AutomationServer::Publish);
  turn_asked_ = Clock::now();
  thread_ = std::thread([this] { Run(); });
}

// ----- the channel thread -----

void AutomationServer::Run() {
  const auto beat = std::chrono::milliseconds(channel::kBeatIntervalMs);
  auto next_beat = Clock::now() + beat;
  for (;;) {
    if (stopping_) return;
    if (!on_window_ && !ServeReceived()) return;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(next_beat - Clock::now()).count();
    // While the window serves a request, what follows it waits in the socket.
    pollfd wait[2] = {{wake_, POLLIN, 0}, {fd_, static_cast<short>(on_window_ ? 0 : POLLIN), 0}};
    const int ready = poll(wait, 2, static_cast<int>(std::clamp<long long>(left, 0, 1000)));
    if (ready < 0 && errno != EINTR) {
      PostDetach();
      return;
    }
    if (wait[0].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
    }
    if (stopping_) return;
    if (Clock::now() >= next_beat) {
      BeatIfTurned();
      next_beat = Clock::now() + beat;
    }
    if ((wait[1].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadAvailable()) {
      PostDetach();
      return;
    }
  }
}

bool AutomationServer::ReadAvailable() {
  // A window at a time: the wait wakes again while the socket holds more, after what was
  // read has been served.
  return reader_.ReadFrom(fd_) != channel::FrameReader::Read::kEnded;
}

bool AutomationServer::ServeReceived() {
  while (!on_window_) {
    auto next = reader_.Next();
    if (!next) {
      // The stream is out of step; say why, then stop serving it.
      Send(channel::EncodeAnswer(Failed(next.error().message)));
      PostDetach();
      return false;
    }
    if (!next->has_value()) return true;
    auto request = channel::DecodeRequest(**next);
    if (!request) {
      if (!Send(channel::EncodeAnswer(Failed(request.error().message)))) break;
      continue;
    }
    channel::Bytes out;  // what the request changed, then its answer: one write
    ToApply apply;
    std::optional<Answer> answer = ServeHere(*request, out, apply);
    if (!answer) {
      // The window answers this one itself; the next request waits for that answer.
      on_window_ = true;
      QMetaObject::invokeMethod(
          this, [this, r = *request] { ServeOnWindow(r); }, Qt::QueuedConnection);
      return true;
    }
    answer->sequence = request->sequence;
    const channel::Bytes frame = channel::EncodeAnswer(*answer);
    out.insert(out.end(), frame.begin(), frame.end());
    if (!Send(out)) break;
    // Handed to the window once answered, so that its work does not delay the answer.
    if (apply.member) {
      QMetaObject::invokeMethod(
          this, [this, apply, args = request->args] { Apply(apply, args); }, Qt::QueuedConnection);
    }
    if (request->op == Op::kCall && Is(request->member, platform::Member(Id::kQuit).name) &&
        answer->ok()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            Detach();
            emit quitRequested();
          },
          Qt::QueuedConnection);
      return false;
    }
  }
  if (on_window_) return true;
  PostDetach();
  return false;
}

std::optional<Answer> AutomationServer::ServeHere(const Request& request, channel::Bytes& out,
                                                  ToApply& apply) {
  if (test_hooks_ && request.member.size() > 4 && Is(request.member.substr(0, 4), "Test"))
    return std::nullopt;
  const platform::MemberAccess access = AccessOf(request.op);
  auto found = platform::CheckBrowserRequest(access, request.member, request.args);
  if (!found) return Failed(found.error().message);
  const BrowserMember& member = **found;
  // Showing the window and its full-screen mode are on the display server before their
  // answer: what the palette does next (raising its own windows) must come after them.
  if (access == platform::MemberAccess::kSet &&
      (member.id == Id::kVisible || member.id == Id::kFullScreen))
    return std::nullopt;

  std::lock_guard lock(mutex_);
  if (access == platform::MemberAccess::kGet) {
    auto told = told_.find(member.id);
    if (told == told_.end()) return std::nullopt;  // read from the window itself
    return Ok(told->second);
  }
  if (!turned_ && Clock::now() - turn_asked_ > std::chrono::milliseconds(channel::kSilenceLimitMs))
    return Failed(std::string(member.name) + ": the browser's window has not run for " +
                  std::to_string(channel::kSilenceLimitMs) + " ms");
  if ((member.id == Id::kGoBack && !can_go_back_) ||
      (member.id == Id::kGoForward && !can_go_forward_))
    return Failed(platform::NoPageThatWay(member.id).message);

  const std::uint64_t number = ++issued_;
  // What the palette reads from now on, before the window has applied the request.
  // Pushed ahead of the answer, in the same write.
  const auto tell = [&](Id id, Value now) {
    set_by_[id] = number;
    if (told_[id] == now) return;
    told_[id] = now;
    const channel::Bytes push =
        channel::EncodePush({std::string(platform::Member(id).name), std::move(now)});
    out.insert(out.end(), push.begin(), push.end());
  };
  switch (member.id) {
    case Id::kToolbar:
    case Id::kStatusBar:
    case Id::kMenuBar:
      tell(member.id, platform::ReadBoolean(request.args.front()).value_or(false));
      break;
    case Id::kGoHome:
    case Id::kGoBack:
    case Id::kGoForward:
    case Id::kRefresh2:
    case Id::kNavigate:
      // Whatever the status said belonged to the page being left (a hovered link).
      tell(Id::kStatusText, std::string());
      break;
    case Id::kFullScreen:  // served on the window before the answer
    case Id::kVisible:
    case Id::kHwnd:  // read-only: only a get reaches these
    case Id::kLocationURL:
    case Id::kStatusText:
    case Id::kOleServerBusyTimeout:
    case Id::kStop:
    case Id::kQuit:
      break;
  }
  if (member.id != Id::kQuit) apply = {&member, access, number};
  return Ok();
}

void AutomationServer::BeatIfTurned() {
  if (!turned_) return;  // the window has not taken its last turn: no beat
  turned_ = false;
  turn_asked_ = Clock::now();
  if (!Send(channel::EncodeBeat())) return;
  QMetaObject::invokeMethod(
      this, [this] { Turn(); }, Qt::QueuedConnection);
}

// ----- the user-interface thread -----

void AutomationServer::Apply(ToApply apply, const std::vector<Value>& args) {
  const Answer done = Serve(*apply.member, apply.access, args);
  if (!done.ok())
    std::fprintf(stderr, "webshell: %s\n", std::get<Error>(done.outcome).message.c_str());
  {
    std::lock_guard lock(mutex_);
    applied_ = apply.number;
  }
  Publish();
}

void AutomationServer::ServeOnWindow(const Request& request) {
  Answer answer = Dispatch(request);
  answer.sequence = request.sequence;
  const auto reply = [this, answer] {
    if (detached_) return;
    Publish();  // what the request changed reaches the palette before its answer
    if (!Send(channel::EncodeAnswer(answer))) return Detach();
    on_window_ = false;
    Wake();
  };
  // A set of the mode is answered once the window manager has taken it: the palette
  // maximises the window right after leaving full screen, and a window manager that
  // still holds it full screen would refuse or lose that.
  if (request.op == Op::kSet && answer.ok() && Is(request.member, "FullScreen"))
    window_.whenModeTaken(reply);
  else
    reply();
}

void AutomationServer::Turn() {
  turned_ = true;
  Publish();
}

void AutomationServer::Publish() {
  // Read on this thread, which owns the window; compared and sent under the lock.
  std::vector<std::pair<Id, Value>> now;
  for (const BrowserMember& m : platform::kBrowserMembers) {
    if (!m.pushed) continue;
    // The handle only once the native window exists: reading it here must not make one.
    if (m.id == Id::kHwnd && window_.internalWinId() == 0) continue;
    now.emplace_back(m.id, Read(m.id));
  }
  const bool back = window_.canGoBack();
  const bool forward = window_.canGoForward();
  bool broke = false;
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    can_go_back_ = back;
    can_go_forward_ = forward;
    for (auto& [id, value] : now) {
      // A set the window has yet to apply: the palette keeps the value it set.
      if (auto by = set_by_.find(id); by != set_by_.end() && by->second > applied_) continue;
      auto told = told_.find(id);
      if (told != told_.end() && told->second == value) continue;
      if (!SendLocked(channel::EncodePush({std::string(platform::Member(id).name), value}))) {
        broke = true;
        break;
      }
      told_[id] = std::move(value);
    }
  }
  if (broke) Detach();
}

void AutomationServer::PostDetach() {
  QMetaObject::invokeMethod(
      this, [this] { Detach(); }, Qt::QueuedConnection);
}

void AutomationServer::Detach() {
  if (detached_) return;
  detached_ = true;
  StopThread();
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    shutdown(fd_, SHUT_RDWR);
  }
  emit detached();
}

void AutomationServer::StopThread() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  Wake();
  thread_.join();
}

// ----- either thread -----

void AutomationServer::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = write(wake_, &one, sizeof one);
}

bool AutomationServer::Send(const channel::Bytes& bytes) {
  std::lock_guard lock(mutex_);
  return SendLocked(bytes);
}

bool AutomationServer::SendLocked(const channel::Bytes& bytes) {
  if (!open_) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return false;
    } else if (!(sent < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

Answer AutomationServer::Dispatch(const Request& request) {
  const std::string& name = request.member;
  const auto& args = request.args;

  if (test_hooks_) {
    if (auto answer = TestHook(request)) return *answer;
  }
  const platform::MemberAccess access = AccessOf(request.op);
  auto found = platform::CheckBrowserRequest(access, name, args);
  if (!found) return Failed(found.error().message);
  return Serve(**found, access, args);
}

// The request has been checked against the member table: the member allows the access,
// and every value has its type. A property is either read (kGet) or written (kSet).
Answer AutomationServer::Serve(const BrowserMember& member, platform::MemberAccess access,
                               const std::vector<Value>& values) {
  if (access == platform::MemberAccess::kGet) return Ok(Read(member.id));
  const bool on = !values.empty() && platform::ReadBoolean(values.front()).value_or(false);
  switch (member.id) {
    case Id::kFullScreen:
      window_.setFullScreen(on);
      return Ok();
    case Id::kToolbar:
      window_.setToolbarOn(on);
      return Ok();
    case Id::kStatusBar:
      window_.setStatusBarOn(on);
      return Ok();
    case Id::kMenuBar:
      window_.setMenuBarOn(on);
      return Ok();
    case Id::kVisible:
      window_.setShown(on);
      return Ok();
    case Id::kHwnd:
    case Id::kLocationURL:
    case Id::kStatusText:
      break;  // read-only: only a get reaches these
    case Id::kOleServerBusyTimeout:
      // Every request is answered at once, so there is nothing for the browser to wait
      // on: the value is kept and changes nothing.
      busy_timeout_ = std::get<std::int16_t>(values.front());
      return Ok();
    case Id::kGoHome:
      window_.goHome();
      return Ok();
    case Id::kStop:
      window_.stop();
      return Ok();
    case Id::kGoBack:
      if (!window_.goBack()) return Failed(platform::NoPageThatWay(member.id).message);
      return Ok();
    case Id::kGoForward:
      if (!window_.goForward()) return Failed(platform::NoPageThatWay(member.id).message);
      return Ok();
    case Id::kRefresh2:
      window_.reload();
      return Ok();
    case Id::kNavigate:
      window_.navigate(QString::fromStdString(std::get<std::string>(values.front())));
      return Ok();
    case Id::kQuit:
      return Ok();  // the window closes once the answer is on its way (ServeReceived)
  }
  return Failed(std::string(member.name) + ": not served");
}

// What a readable property holds now (the pushes and the gets); a method reads as none.
Value AutomationServer::Read(Id id) const {
  switch (id) {
    case Id::kFullScreen:
      return window_.fullScreen();
    case Id::kToolbar:
      return window_.toolbarOn();
    case Id::kStatusBar:
      return window_.statusBarOn();
    case Id::kMenuBar:
      return window_.menuBarOn();
    case Id::kVisible:
      return window_.isVisible();
    case Id::kHwnd:
      return static_cast<std::int32_t>(window_.winId());
    case Id::kLocationURL:
      return Text(window_.location());
    case Id::kStatusText:
      return Text(window_.statusText());
    case Id::kOleServerBusyTimeout:  // write-only
    case Id::kGoHome:                // methods
    case Id::kStop:
    case Id::kGoBack:
    case Id::kGoForward:
    case Id::kRefresh2:
    case Id::kNavigate:
    case Id::kQuit:
      return Value{};
  }
  return Value{};
}

// The members only a test asks for; nullopt for every other request.
std::optional<Answer> AutomationServer::TestHook(const Request& request) {
  const std::string& name = request.member;
  const auto& args = request.args;
  // What the window shows, read as a property: "TestShownMenuBar".
  if (request.op == Op::kGet && name.size() > 9 && Is(name.substr(0, 9), "TestShown")) {
    const auto shown = window_.shown(QString::fromStdString(name.substr(9)));
    if (!shown) return Failed(name + ": no such part of the window");
    return Ok(*shown);
  }
  if (Is(name, "TestBlockUi") && request.op == Op::kCall) {
    const auto ms = args.size() == 1 ? ReadInteger(args[0]) : std::nullopt;
    if (!ms || *ms < 0) return Failed("TestBlockUi: expects a number of milliseconds");
    // Once the answer is out: the thread then does nothing else for that long.
    QTimer::singleShot(0, this, [ms = *ms] { QThread::msleep(static_cast<unsigned long>(ms)); });
    return Ok();
  }
  if (Is(name, "TestActivePopup") && request.op == Op::kGet) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return Ok(Text(menu ? menu->title() : QString()));
  }
  return std::nullopt;
}

}  // namespace webshell
