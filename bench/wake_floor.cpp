// The least a program that wakes five times a second can cost on this machine: it
// sleeps in poll for 200 ms at a time and does nothing else. compare.sh measures its
// CPU beside the idle palette's, the same way, as the floor under that figure.
//   wake_floor SECONDS
#include <poll.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  for (int i = 0; i < seconds * 5; ++i)
    poll(nullptr, 0, 200);
  return 0;
}
