// Encoding and decoding of the channel's frames (see protocol.h). Decoding never trusts
// its input: anything malformed is answered with an error, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/channel/protocol.h"

namespace jorv::channel {

using Bytes = std::vector<std::uint8_t>;

// Whole frames, length prefix included.
Bytes EncodeRequest(const Request& request);
Bytes EncodeHello(const Hello& hello);
Bytes EncodeAnswer(const Answer& answer);
Bytes EncodePush(const Push& push);
Bytes EncodeBeat();

// Payloads, length prefix excluded.
platform::Result<Request> DecodeRequest(std::span<const std::uint8_t> payload);
platform::Result<BrowserMessage> DecodeBrowserMessage(std::span<const std::uint8_t> payload);

// Cuts a byte stream into frame payloads. A length prefix out of bounds is an error
// that the stream cannot recover from: the reader stays failed.
//
// What it holds is only what it has not handed out yet: bytes of frames already
// returned are dropped at once, however the reads fall across frames. So its memory is
// bounded by one frame (at most kMaxPayload and its prefix) plus the last append.
class FrameReader {
 public:
  // The most ReadFrom takes in at a time.
  static constexpr std::size_t kReadWindow = std::size_t{64} * 1024;
  enum class Read { kMore, kEmpty, kEnded };

  void Append(std::span<const std::uint8_t> bytes);
  // Takes in what the stream fd holds, at most kReadWindow: what was read is decoded
  // before more is taken in, so a burst waiting in the stream stays there rather than in
  // memory. kMore: the window is full and the stream may hold more; kEmpty: it holds no
  // more for now (a short read, or it would block); kEnded: end of stream, or broken.
  Read ReadFrom(int fd);
  // The next complete payload, nothing while a frame is still incomplete, or an error.
  platform::Result<std::optional<Bytes>> Next();
  bool failed() const { return failed_; }
  std::size_t buffered() const { return buffer_.size() - start_; }
  // The bytes of memory the reader holds on to.
  std::size_t held() const { return buffer_.capacity(); }

 private:
  Bytes buffer_;
  std::size_t start_ = 0;
  bool failed_ = false;
};

}  // namespace jorv::channel
