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
#include <functional>
#include <optional>

#include "browser_window.h"
#include "platform/text.h"

namespace webshell {

namespace {

using channel::Answer;
using channel::Op;
using channel::Request;
using platform::Error;
using platform::Value;

// A boolean property's value: True/False, any integer (0 is off, -1 and every other
// number on), or the texts an option is stored as ("True", "-1"; "False", "0").
std::optional<bool> ReadBoolean(const Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<std::int16_t>(&value)) return *i != 0;
  if (const auto* l = std::get_if<std::int32_t>(&value)) return *l != 0;
  if (const auto* s = std::get_if<std::string>(&value)) {
    if (*s == "True" || *s == "-1") return true;
    if (*s == "False" || *s == "0") return false;
  }
  return std::nullopt;
}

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

struct Member {
  const char* name;
  std::function<Value(BrowserWindow&)> get;               // property read
  std::function<void(BrowserWindow&, bool)> set_boolean;  // boolean property write
  std::function<void(BrowserWindow&)> call;               // method without arguments
  bool mirrored = true;  // a property pushed to the palette as it changes
};

// The boolean properties and the methods without arguments; the members with other
// shapes are handled in Dispatch.
const std::vector<Member>& Members() {
  static const std::vector<Member> members = {
      {"FullScreen", [](BrowserWindow& w) -> Value { return w.fullScreen(); },
       [](BrowserWindow& w, bool on) { w.setFullScreen(on); }, nullptr},
      {"Toolbar", [](BrowserWindow& w) -> Value { return w.toolbarOn(); },
       [](BrowserWindow& w, bool on) { w.setToolbarOn(on); }, nullptr},
      {"StatusBar", [](BrowserWindow& w) -> Value { return w.statusBarOn(); },
       [](BrowserWindow& w, bool on) { w.setStatusBarOn(on); }, nullptr},
      {"MenuBar", [](BrowserWindow& w) -> Value { return w.menuBarOn(); },
       [](BrowserWindow& w, bool on) { w.setMenuBarOn(on); }, nullptr},
      {"Visible", [](BrowserWindow& w) -> Value { return w.isVisible(); },
       [](BrowserWindow& w, bool on) { w.setShown(on); }, nullptr},
      {"hwnd", [](BrowserWindow& w) -> Value { return static_cast<std::int32_t>(w.winId()); },
       nullptr, nullptr},
      {"LocationURL", [](BrowserWindow& w) { return Text(w.location()); }, nullptr, nullptr},
      {"StatusText", [](BrowserWindow& w) { return Text(w.statusText()); }, nullptr, nullptr},
      {"GoHome", nullptr, nullptr, [](BrowserWindow& w) { w.goHome(); }, false},
      {"Stop", nullptr, nullptr, [](BrowserWindow& w) { w.stop(); }, false},
  };
  return members;
}

// Member names are matched without regard to letter case, as automation clients expect.
bool Is(const std::string& name, const char* member) {
  return jorv::platform::EqualsIgnoringCase(name, member);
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
  for (const Member& m : Members()) {
    if (!m.get || !m.mirrored) continue;
    // The handle only once the native window exists: reading it here must not make one.
    if (Is(m.name, "hwnd") && window_.internalWinId() == 0) continue;
    Value now = m.get(window_);
    auto it = pushed_.find(m.name);
    if (it != pushed_.end() && it->second == now) continue;
    if (!Send(channel::EncodePush({m.name, now}))) return;
    pushed_[m.name] = std::move(now);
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

  if (Is(name, "OleServerBusyTimeout")) {
    // Every request is answered at once from current state, so there is nothing for
    // the browser to wait on: the value is kept and read back, and changes nothing.
    if (request.op == Op::kGet) return Ok(busy_timeout_);
    if (request.op == Op::kSet) {
      const auto ms = ReadInteger(args.front());
      if (!ms || *ms < 0) return Failed("OleServerBusyTimeout: expects a non-negative integer");
      busy_timeout_ = *ms;
      return Ok();
    }
  }
  if (Is(name, "Navigate") && request.op == Op::kCall) {
    const std::string* location = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
    if (args.size() != 1 || !location) return Failed("Navigate: expects one string");
    window_.navigate(QString::fromStdString(*location));
    return Ok();
  }
  if (Is(name, "Refresh2") && request.op == Op::kCall) {
    if (args.size() > 1 || (args.size() == 1 && !ReadInteger(args[0])))
      return Failed("Refresh2: expects one integer level");
    window_.reload();
    return Ok();
  }
  if ((Is(name, "GoBack") || Is(name, "GoForward")) && request.op == Op::kCall) {
    const bool back = Is(name, "GoBack");
    if (!args.empty()) return Failed(name + ": expects no arguments");
    if (!(back ? window_.goBack() : window_.goForward()))
      return Failed(back ? "GoBack: no page before this one" : "GoForward: no page after this one");
    return Ok();
  }
  if (Is(name, "Quit") && request.op == Op::kCall) {
    if (!args.empty()) return Failed("Quit: expects no arguments");
    return Ok();  // the window closes once the answer is on its way (OnReadable)
  }
  // What the window shows, read as a property: "TestShownMenuBar".
  if (test_hooks_ && request.op == Op::kGet && name.size() > 9 &&
      Is(name.substr(0, 9), "TestShown")) {
    const auto shown = window_.shown(QString::fromStdString(name.substr(9)));
    if (!shown) return Failed(name + ": no such part of the window");
    return Ok(*shown);
  }
  if (test_hooks_ && Is(name, "TestBlockUi") && request.op == Op::kCall) {
    const auto ms = args.size() == 1 ? ReadInteger(args[0]) : std::nullopt;
    if (!ms || *ms < 0) return Failed("TestBlockUi: expects a number of milliseconds");
    // Once the answer is out: the thread then does nothing else for that long.
    QTimer::singleShot(0, this, [ms = *ms] { QThread::msleep(static_cast<unsigned long>(ms)); });
    return Ok();
  }
  if (test_hooks_ && Is(name, "TestActivePopup") && request.op == Op::kGet) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return Ok(Text(menu ? menu->title() : QString()));
  }

  for (const Member& m : Members()) {
    if (!Is(name, m.name)) continue;
    switch (request.op) {
      case Op::kGet:
        if (m.get) return Ok(m.get(window_));
        break;
      case Op::kSet:
        if (m.set_boolean) {
          const auto on = ReadBoolean(args.front());
          if (!on) return Failed(std::string(m.name) + ": type mismatch, expects a boolean");
          m.set_boolean(window_, *on);
          return Ok();
        }
        break;
      case Op::kCall:
        if (m.call) {
          if (!args.empty()) return Failed(std::string(m.name) + ": expects no arguments");
          m.call(window_);
          return Ok();
        }
        break;
    }
    return Failed(std::string(m.name) + ": not supported this way");
  }
  return Failed("unknown member " + name);
}

}  // namespace webshell
