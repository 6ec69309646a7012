// The channel's decoders on arbitrary payloads, both directions. The first byte picks
// the direction (requests, as the browser reads them; browser messages, as the palette
// reads them); the rest is the payload. Whatever decodes must encode back to the same
// payload, or to one that decodes to the same message; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/channel/codec.h"

namespace {

using jorv::channel::Bytes;

std::span<const std::uint8_t> Payload(const Bytes& frame) {
  return std::span(frame).subspan(4);
}

void Check(bool holds) {
  if (!holds) std::abort();
}

bool SameMessage(const jorv::channel::BrowserMessage& a, const jorv::channel::BrowserMessage& b) {
  using jorv::channel::Answer;
  using jorv::channel::Beat;
  using jorv::channel::Hello;
  using jorv::channel::Push;
  if (a.index() != b.index()) return false;
  if (const auto* hello = std::get_if<Hello>(&a)) return *hello == std::get<Hello>(b);
  if (std::holds_alternative<Beat>(a)) return true;
  if (const auto* push = std::get_if<Push>(&a))
    return push->member == std::get<Push>(b).member &&
           jorv::platform::Describe(push->value) ==
               jorv::platform::Describe(std::get<Push>(b).value);
  const auto& x = std::get<Answer>(a);
  const auto& y = std::get<Answer>(b);
  if (x.sequence != y.sequence || x.ok() != y.ok()) return false;
  if (!x.ok())
    return std::get<jorv::platform::Error>(x.outcome).message ==
           std::get<jorv::platform::Error>(y.outcome).message;
  return jorv::platform::Describe(std::get<jorv::platform::Value>(x.outcome)) ==
         jorv::platform::Describe(std::get<jorv::platform::Value>(y.outcome));
}

Bytes Encode(const jorv::channel::BrowserMessage& message) {
  if (const auto* hello = std::get_if<jorv::channel::Hello>(&message))
    return jorv::channel::EncodeHello(*hello);
  if (const auto* push = std::get_if<jorv::channel::Push>(&message))
    return jorv::channel::EncodePush(*push);
  if (std::holds_alternative<jorv::channel::Beat>(message)) return jorv::channel::EncodeBeat();
  return jorv::channel::EncodeAnswer(std::get<jorv::channel::Answer>(message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> payload(data + 1, size - 1);
  if (data[0] & 1) {
    auto request = jorv::channel::DecodeRequest(payload);
    if (!request) return 0;
    const Bytes again = jorv::channel::EncodeRequest(*request);
    // Requests have one encoding: the bytes come back exactly.
    Check(std::equal(payload.begin(), payload.end(), Payload(again).begin(), Payload(again).end()));
    // And decode to the same request (compared by its encoding: a NaN is not equal to
    // itself).
    auto twice = jorv::channel::DecodeRequest(Payload(again));
    Check(twice.ok() && jorv::channel::EncodeRequest(*twice) == again);
  } else {
    auto message = jorv::channel::DecodeBrowserMessage(payload);
    if (!message) return 0;
    const Bytes again = Encode(*message);
    // A float's NaN keeps its bits; every message has one encoding.
    Check(std::equal(payload.begin(), payload.end(), Payload(again).begin(), Payload(again).end()));
    auto twice = jorv::channel::DecodeBrowserMessage(Payload(again));
    Check(twice.ok() && SameMessage(*twice, *message));
  }
  return 0;
}
