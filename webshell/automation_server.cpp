#include "automation_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <cerrno>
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
bool Is(const std::string& name, const char* member) {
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
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &AutomationServer::OnReadable);
}

AutomationServer::~AutomationServer() {
  if (fd_ >= 0) close(fd_);
}

void AutomationServer::Start() {
  Send(channel::EncodeHello({static_cast<std::uint32_t>(getpid())}));
  PushChanges();
  connect(&window_, &BrowserWindow::changed, this, &AutomationServer::PushChanges);
  beat_ = new QTimer(this);
  beat_->setInterval(channel::kBeatIntervalMs);
  connect(beat_, &QTimer::timeout, this, &AutomationServer::Beat);
  beat_->start();
}

void AutomationServer::Beat() {
  if (fd_ < 0) return;
  PushChanges();
  if (!Send(channel::EncodeBeat())) Detach();
}

void AutomationServer::PushChanges() {
  if (fd_ < 0) return;
  for (const BrowserMember& m : platform::kBrowserMembers) {
    if (!m.pushed) continue;
    // The handle only once the native window exists: reading it here must not make one.
    if (m.id == Id::kHwnd && window_.internalWinId() == 0) continue;
    Value now = Read(m.id);
    auto it = pushed_.find(m.id);
    if (it != pushed_.end() && it->second == now) continue;
    if (!Send(channel::EncodePush({std::string(m.name), now}))) return;
    pushed_[m.id] = std::move(now);
  }
}

void AutomationServer::Detach() {
  if (fd_ < 0) return;
  if (beat_) beat_->stop();
  // Called from the notifier's own signal: it is deleted later, not here.
  notifier_->setEnabled(false);
  notifier_->deleteLater();
  notifier_ = nullptr;
  close(fd_);
  fd_ = -1;
  emit detached();
}

bool AutomationServer::Send(const channel::Bytes& bytes) {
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

void AutomationServer::OnReadable() {
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got > 0) {
      reader_.Append(std::span(buffer, static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Detach();  // end of stream or a broken channel
    return;
  }

  for (;;) {
    auto next = reader_.Next();
    if (!next) {
      // The stream is out of step; say why, then stop serving it.
      Send(channel::EncodeAnswer(Failed(next.error().message)));
      Detach();
      return;
    }
    if (!next->has_value()) return;
    auto request = channel::DecodeRequest(**next);
    Answer answer = request ? Dispatch(*request) : Failed(request.error().message);
    if (request) answer.sequence = request->sequence;
    PushChanges();  // what the request changed reaches the palette before its answer
    if (fd_ < 0) return;
    if (!Send(channel::EncodeAnswer(answer))) {
      Detach();
      return;
    }
    if (request && request->op == Op::kCall && Is(request->member, "Quit")) {
      Detach();
      emit quitRequested();
      return;
    }
  }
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
      // Every request is answered at once from current state, so there is nothing for
      // the browser to wait on: the value is kept and changes nothing.
      busy_timeout_ = std::get<std::int16_t>(values.front());
      return Ok();
    case Id::kGoHome:
      window_.goHome();
      return Ok();
    case Id::kStop:
      window_.stop();
      return Ok();
    case Id::kGoBack:
      if (!window_.goBack()) return Failed("GoBack: no page before this one");
      return Ok();
    case Id::kGoForward:
      if (!window_.goForward()) return Failed("GoForward: no page after this one");
      return Ok();
    case Id::kRefresh2:
      window_.reload();
      return Ok();
    case Id::kNavigate:
      window_.navigate(QString::fromStdString(std::get<std::string>(values.front())));
      return Ok();
    case Id::kQuit:
      return Ok();  // the window closes once the answer is on its way (OnReadable)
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
    default:
      return Value{};
  }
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
