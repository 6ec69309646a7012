// The keeper that holds Chromium's pipe once nobody steers it (DevToolsPipe::
// HandOverToKeeper).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/chromium/devtools_pipe.h"
#include "platform/process/posix_io.h"

namespace jorv::chromium {

platform::Status DevToolsPipe::HandOverToKeeper() const {
  const pid_t child = fork();
  if (child < 0) return platform::Fail(process::Errno("fork"));
  if (child == 0) {
    if (fork() != 0) _exit(0);
    setsid();
    // From descriptor 3 up, the keeper closes all but the two pipe ends: with to_ 7 and from_ 9,
    // that is 3 to 6, 8, and 10 upwards. It never writes to to_, but closing it would end
    // Chromium's command stream.
    const int low = to_ < from_ ? to_ : from_, high = to_ < from_ ? from_ : to_;
    if (low > 3) close_range(3, static_cast<unsigned>(low) - 1, 0);
    if (high > low + 1)
      close_range(static_cast<unsigned>(low) + 1, static_cast<unsigned>(high) - 1, 0);
    close_range(static_cast<unsigned>(high) + 1, ~0U, 0);
    char drop[4096];
    for (;;) {
      pollfd p{from_, POLLIN, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) _exit(0);
      const ssize_t n = read(from_, drop, sizeof drop);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) _exit(0);
    }
  }
  // The first child exits right after its own fork, so this wait is short; it is repeated when a
  // signal interrupts it.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return {};
}

}  // namespace jorv::chromium
