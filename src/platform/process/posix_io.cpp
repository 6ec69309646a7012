/*
 * Turns deadlines, errno and descriptor flags into the forms poll, error results and fcntl need,
 * with no state between calls.
 */
#include "platform/process/posix_io.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace jorv::process {

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
  // Bounded before narrowing to int: 20 ms past the deadline gives 0, as poll would take -20 for
  // no limit, and an hour ahead gives 1,000,000.
  return static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
}

std::string Errno(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

platform::Status SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
    return platform::Fail(Errno("fcntl"));
  return {};
}

platform::Status SetCloseOnExec(int fd) {
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0 || fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0)
    return platform::Fail(Errno("fcntl"));
  return {};
}

}  // namespace jorv::process
