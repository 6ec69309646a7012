// tree_pages PID: the distinct resident pages of the process and its descendants, as
// "pages page_size processes frames_known".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tree_pages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tree_pages PID\n", stderr);
    return 2;
  }
  const bench::TreePages pages = bench::CountTreePages(static_cast<pid_t>(std::atoi(argv[1])));
  std::printf("%zu %ld %zu %d\n", pages.pages, sysconf(_SC_PAGESIZE), pages.processes,
              pages.frames_known ? 1 : 0);
  return pages.processes > 0 ? 0 : 1;
}
