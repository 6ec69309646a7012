// A second process that sends back whatever it reads over a socket pair: the floor under
// any round trip between two processes, measured beside the channel's.
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

namespace bench {

class EchoPeer {
 public:
  EchoPeer() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      char buffer[256];
      for (ssize_t got; (got = read(ends[1], buffer, sizeof buffer)) > 0;)
        if (write(ends[1], buffer, static_cast<std::size_t>(got)) != got) break;
      _exit(0);
    }
    close(ends[1]);
    if (pid_ < 0) {
      close(ends[0]);
      return;
    }
    fd_ = ends[0];
  }
  ~EchoPeer() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  EchoPeer(const EchoPeer&) = delete;
  EchoPeer& operator=(const EchoPeer&) = delete;

  bool Running() const { return fd_ >= 0; }

  // A message the size of a small request, there and back; false once the peer is gone.
  bool RoundTrip() {
    char message[25] = "LocationURL request size";
    if (write(fd_, message, sizeof message) != sizeof message) return false;
    char reply[sizeof message];
    for (std::size_t got = 0; got < sizeof reply;) {
      const ssize_t n = read(fd_, reply + got, sizeof reply - got);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace bench
