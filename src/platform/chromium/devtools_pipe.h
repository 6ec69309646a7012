// Our ends of Chromium's DevTools pipe: commands out, NUL-terminated messages in. Both
// descriptors are non-blocking and close-on-exec.
#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

#include "platform/result.h"

class QJsonObject;

namespace jorv::chromium {

class DevToolsPipe {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes both descriptors (close-on-exec already) and makes them non-blocking; fails,
  // having closed them, when they cannot be.
  static platform::Result<std::unique_ptr<DevToolsPipe>> Open(int to, int from);
  ~DevToolsPipe();
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;

  // Chromium closes itself once its pipe closes. To leave it open, a keeper process
  // takes the pipe over: it reads and drops whatever Chromium still says until Chromium
  // has gone, then ends. The keeper is a grandchild, so nobody has to reap it, and it
  // sits in a session of its own, as Chromium does. Between fork and exit it makes only
  // async-signal-safe calls. Fails when no keeper could be started: Chromium then closes
  // with the pipe.
  platform::Status HandOverToKeeper() const;

  enum class Sent { kSent, kFull, kBroken };
  // Writes the message by the deadline. kFull: Chromium does not read (nothing or part
  // of it went out; a part makes the pipe unusable, which Write reports as kBroken).
  Sent Write(const QJsonObject& message, Clock::time_point deadline);

  // The next message by the deadline, or nothing; fails at the end of the stream or on
  // a message that is not a JSON object.
  platform::Result<std::optional<QJsonObject>> Next(Clock::time_point deadline);
  // When Next last took in bytes, a message's whole or a part of it: a long message comes
  // through the pipe a pipe's buffer at a time, each as Next is called.
  Clock::time_point last_read() const { return last_read_; }

 private:
  DevToolsPipe(int to, int from) : to_(to), from_(from) {}

  // A write to a pipe whose reader has gone raises SIGPIPE, which ends a process that
  // does not ignore it; this code cannot count on its host doing so. So the signal is
  // held back in this thread for the write, and one the write raised is taken before it
  // is let through again: the write just fails with EPIPE.
  ssize_t WriteHoldingSigpipe(const char* data, std::size_t size) const;

  int to_, from_;
  QByteArray buffer_;
  Clock::time_point last_read_;
};

}  // namespace jorv::chromium
