// Memory of a process tree as the distinct physical pages resident in it: every page
// frame mapped by any of the processes counts once, so pages the processes share (code,
// shared memory) are not counted twice, and nothing another process does moves the
// figure. Reads /proc/PID/pagemap, which gives frame numbers only to root.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace bench {

// The process and all its descendants.
std::vector<pid_t> ProcessTree(pid_t root);

struct TreePages {
  std::size_t pages = 0;      // distinct resident page frames
  std::size_t processes = 0;  // processes read
  bool frames_known = true;   // false when the kernel hid the frame numbers (not root)
};

TreePages CountTreePages(pid_t root);

}  // namespace bench
