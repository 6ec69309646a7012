// The channel thread: the socket, the frames, the beat, and the requests it answers
// itself (AutomationServer::ServeHere, in member_server.cpp). See automation_server.h.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "automation_server.h"
#include "browser_window.h"
#include "platform/process/posix_io.h"
#include "server_answers.h"

namespace webshell {

using channel::Answer;
using channel::Op;
using platform::BrowserMemberId;

AutomationServer::AutomationServer(int fd, BrowserWindow& window, bool test_hooks, QObject* parent)
    : QObject(parent), fd_(fd), window_(window), test_hooks_(test_hooks) {
  // Keep the channel out of the page processes the browser starts; the channel thread
  // never blocks on it.
  ready_ = jorv::process::SetCloseOnExec(fd_);
  if (ready_.ok()) ready_ = jorv::process::SetNonBlocking(fd_);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

AutomationServer::~AutomationServer() {
  StopThread();
  if (wake_ >= 0) close(wake_);
  if (fd_ >= 0) close(fd_);
}

void AutomationServer::Start() {
  // A channel that cannot be served is let go once the event loop runs: said before it,
  // the hidden browser's quit would be lost and it would never end.
  if (!ready_.ok()) {
    std::fprintf(stderr, "webshell: the automation channel: %s\n", ready_.error().message.c_str());
    PostDetach();
    return;
  }
  if (wake_ < 0) {
    std::fprintf(stderr, "webshell: eventfd: %s\n", std::strerror(errno));
    PostDetach();
    return;
  }
  if (!Send(channel::EncodeHello({static_cast<std::uint32_t>(getpid())}))) {
    PostDetach();
    return;
  }
  Publish();
  connect(&window_, &BrowserWindow::changed, this, &AutomationServer::Publish);
  turn_asked_ = Clock::now();
  thread_ = std::thread([this] { Run(); });
}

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
    if (request->op == Op::kCall &&
        Is(request->member, platform::Member(BrowserMemberId::kQuit).name) && answer->ok()) {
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

void AutomationServer::BeatIfTurned() {
  if (!turned_) return;  // the window has not taken its last turn: no beat
  turned_ = false;
  turn_asked_ = Clock::now();
  if (!Send(channel::EncodeBeat())) return;
  QMetaObject::invokeMethod(
      this, [this] { Turn(); }, Qt::QueuedConnection);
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

}  // namespace webshell
