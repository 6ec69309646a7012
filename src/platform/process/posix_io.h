// Small helpers every POSIX end of a browser channel uses: the time left before a
// deadline as poll() takes it, errno as a reason, and a descriptor made non-blocking.
#pragma once

#include <chrono>
#include <string>

#include "platform/result.h"

namespace jorv::process {

// Milliseconds from now to the deadline, 0 once it has passed (poll's timeout).
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

// "what: " and the text of the current errno.
std::string Errno(const char* what);

// Adds O_NONBLOCK to the descriptor's status flags; fails (with fcntl's reason) on a
// descriptor that is not open.
platform::Status SetNonBlocking(int fd);

// Sets FD_CLOEXEC on the descriptor; fails as SetNonBlocking does.
platform::Status SetCloseOnExec(int fd);

}  // namespace jorv::process
