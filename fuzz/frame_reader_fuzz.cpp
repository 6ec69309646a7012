// The frame reader on an arbitrary stream cut at arbitrary places. The input's first
// bytes give the read sizes, the rest is the stream. The frames handed out (and the
// point where the stream fails, if it does) must be those of the stream read whole, and
// what the reader holds must stay within one frame and one read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/channel/codec.h"

namespace {

using jorv::channel::Bytes;
using jorv::channel::FrameReader;

struct Outcome {
  std::vector<Bytes> frames;
  bool failed = false;
};

// Drains what the reader has; returns false once the stream has failed.
bool Drain(FrameReader& reader, Outcome& out) {
  for (;;) {
    auto next = reader.Next();
    if (!next) {
      out.failed = true;
      return false;
    }
    if (!next->has_value()) return true;
    out.frames.push_back(std::move(**next));
  }
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Up to 16 read sizes of 1..256 bytes, used in turn.
  const std::size_t count = std::min<std::size_t>(1 + data[0] % 16, size - 1);
  const std::span<const std::uint8_t> sizes(data + 1, count);
  const std::span<const std::uint8_t> stream(data + 1 + count, size - 1 - count);

  Outcome whole;
  {
    FrameReader reader;
    reader.Append(stream);
    Drain(reader, whole);
  }

  Outcome split;
  FrameReader reader;
  std::size_t at = 0, turn = 0, live = 0;
  while (at < stream.size()) {
    const std::size_t read = std::min<std::size_t>(1 + sizes[turn++ % count], stream.size() - at);
    reader.Append(stream.subspan(at, read));
    at += read;
    // The most the reader ever had to hold at once: a frame not yet handed out and a read.
    live = std::max(live, reader.buffered());
    if (!Drain(reader, split)) break;
    // Memory within that, the vector's growth and a small floor on top; bytes handed out
    // are not kept, however the reads fall.
    Check(reader.held() <= std::max<std::size_t>(64 * 1024, 2 * live));
  }
  Check(split.failed == whole.failed);
  Check(split.frames == whole.frames);
  return 0;
}
