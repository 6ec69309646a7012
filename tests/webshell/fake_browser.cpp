// A stand-in browser for the channel's process tests: started as webshell is, with its
// end of the channel on descriptor 3, it behaves as its one argument says:
//   --silent    never says hello (a browser that hangs while it starts);
//   --serve     says hello, then answers every request with no value;
//   --stubborn  the same, but ignores SIGTERM (only SIGKILL ends it).
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/channel/codec.h"

namespace {

using namespace jorv::channel;

bool SendAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = write(fd, bytes.data() + done, bytes.size() - done);
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int fd = 3;
  const char* mode = argc > 2 ? argv[2] : "--serve";
  if (std::strcmp(mode, "--silent") == 0) {
    for (;;)
      pause();
  }
  if (std::strcmp(mode, "--stubborn") == 0) signal(SIGTERM, SIG_IGN);
  if (!SendAll(fd, EncodeHello({static_cast<std::uint32_t>(getpid())}))) return 1;
  FrameReader reader;
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      // Dropped: stays, as a visible browser would, until it is ended.
      for (;;)
        pause();
    }
    reader.Append(std::span(buffer, static_cast<std::size_t>(got)));
    for (auto next = reader.Next(); next.ok() && next->has_value(); next = reader.Next()) {
      auto request = DecodeRequest(**next);
      if (!request) return 1;
      if (!SendAll(fd, EncodeAnswer({request->sequence, jorv::platform::Value{}}))) return 1;
    }
  }
}
