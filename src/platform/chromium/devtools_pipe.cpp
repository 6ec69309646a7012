#include "platform/chromium/devtools_pipe.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>

#include "platform/process/posix_io.h"
#include "platform/try.h"

namespace jorv::chromium {

using platform::ErrorKind;
using platform::Fail;
using platform::Result;
using process::Errno;
using process::MillisecondsLeft;

Result<std::unique_ptr<DevToolsPipe>> DevToolsPipe::Open(int to, int from) {
  // The object owns both descriptors before the first step that can fail, so the early return
  // below closes them.
  std::unique_ptr<DevToolsPipe> pipe(new DevToolsPipe(to, from));
  for (int fd : {to, from})
    JORV_TRY(process::SetNonBlocking(fd));
  return pipe;
}

DevToolsPipe::~DevToolsPipe() {
  close(to_);
  close(from_);
}

DevToolsPipe::Sent DevToolsPipe::Write(const QJsonObject& message, Clock::time_point deadline) {
  QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
  bytes.append('\0');
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = WriteHoldingSigpipe(bytes.constData() + sent,
                                          static_cast<std::size_t>(bytes.size() - sent));
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Sent::kBroken;
    pollfd p{to_, POLLOUT, 0};
    const int left = MillisecondsLeft(deadline);
    // With nothing sent, a later Write can still start cleanly. After a part, say 4096 of 5000
    // bytes, the next message would be joined to the cut one.
    if (left == 0 || poll(&p, 1, left) <= 0) return sent == 0 ? Sent::kFull : Sent::kBroken;
  }
  return Sent::kSent;
}

ssize_t DevToolsPipe::WriteHoldingSigpipe(const char* data, std::size_t size) const {
  sigset_t sigpipe, before;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &sigpipe, &before);
  const ssize_t n = write(to_, data, size);
  const int error = errno;
  // The zero timeout takes the pending signal without waiting for one.
  if (n < 0 && error == EPIPE) {
    const timespec now{};
    while (sigtimedwait(&sigpipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Write tells a full pipe from a broken one by errno, which sigtimedwait may have changed.
  errno = error;
  return n;
}

Result<std::optional<QJsonObject>> DevToolsPipe::Next(Clock::time_point deadline) {
  for (;;) {
    const qsizetype end = buffer_.indexOf('\0');
    if (end >= 0) {
      QJsonParseError error{};
      const QJsonDocument document = QJsonDocument::fromJson(buffer_.left(end), &error);
      buffer_.remove(0, end + 1);
      if (!document.isObject())
        return Fail(ErrorKind::kMalformed, "malformed message from Chromium");
      return std::optional<QJsonObject>(document.object());
    }
    char chunk[65536];
    const ssize_t n = read(from_, chunk, sizeof chunk);
    if (n > 0) {
      last_read_ = Clock::now();
      buffer_.append(chunk, n);
      continue;
    }
    if (n == 0) return Fail(ErrorKind::kGone, "end of stream");
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(ErrorKind::kGone, Errno("read"));
    pollfd p{from_, POLLIN, 0};
    const int left = MillisecondsLeft(deadline);
    const int ready = left == 0 ? 0 : poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::optional<QJsonObject>();
  }
}

}  // namespace jorv::chromium
