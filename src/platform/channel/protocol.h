// The message set of the private automation channel between the palette and the
// webshell browser, defined once and used by both ends.
//
// Every message travels as one frame:
//
//   u32 payload length (little-endian, 6 .. kMaxPayload)
//   payload: u8 version | u8 kind | u32 sequence | body
//
// The palette sends requests (Get, Set, Call); the browser sends one Hello when it is
// ready, then exactly one answer (Value or Error) per request, in order, carrying the
// request's sequence number. Between answers, and before each answer, the browser
// pushes the properties the palette reads often as they change (Push), so the palette
// answers their gets from a mirror without asking; the state a set or call changed is
// pushed before its answer. A Beat every kBeatInterval says that the browser still
// runs its user-interface thread; pushes and beats carry sequence 0.
//
//   Get    body: text member
//   Set    body: text member, value
//   Call   body: text member, u8 count, count values
//   Hello  body: u32 process id
//   Value  body: value
//   Error  body: text message
//   Push   body: text member, value
//   Beat   body: none
//
// A text is a u32 byte count and that many bytes (a text value, or an error's message,
// at most kMaxText); a value is a u8 tag and its payload: none (0), bool (1: one byte, 0
// or 1), int16 (2), int32 (3), float (4: IEEE bits), text (5). Integers are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/automation.h"
#include "platform/browser_members.h"
#include "platform/result.h"

namespace jorv::channel {

using platform::Value;

inline constexpr std::uint8_t kProtocolVersion = 2;
// Large enough for any address; small enough that a bad length is caught at once.
inline constexpr std::uint32_t kMaxPayload = 1u << 20;
inline constexpr std::uint32_t kMaxMemberName = 256;
inline constexpr std::uint8_t kMaxArguments = 16;
// A text value holds at most kMaxText bytes (the member table's bound): the encoder cuts a
// longer one, and the decoder refuses one. A frame with the longest member name and one
// such text fits, so a push or an answer is never too long for the reader.
inline constexpr std::uint32_t kMaxText = platform::kMaxText;
inline constexpr std::uint32_t kFrameHeader = 6;  // version, kind, sequence
static_assert(kFrameHeader + 4 + kMaxMemberName + 1 + 4 + kMaxText <= kMaxPayload);

enum class Kind : std::uint8_t {
  kGet = 1,
  kSet = 2,
  kCall = 3,
  kHello = 0x10,
  kValue = 0x11,
  kError = 0x12,
  kPush = 0x13,
  kBeat = 0x14,
};

// How often the browser beats; a palette that hears nothing for kSilenceLimit (two beats
// missed, and a second's slack for a loaded machine) takes the browser for hung.
inline constexpr int kBeatIntervalMs = 1000;
inline constexpr int kSilenceLimitMs = 3000;

enum class Op : std::uint8_t { kGet = 1, kSet = 2, kCall = 3 };

// From the palette to the browser. For kSet, args holds the one value to set.
struct Request {
  std::uint32_t sequence = 0;
  Op op = Op::kGet;
  std::string member;
  std::vector<Value> args;
  friend bool operator==(const Request&, const Request&) = default;
};

// The browser is ready to serve requests.
struct Hello {
  std::uint32_t pid = 0;
  friend bool operator==(const Hello&, const Hello&) = default;
};

// The browser's answer to one request: the typed result, or an error text.
struct Answer {
  std::uint32_t sequence = 0;
  std::variant<Value, platform::Error> outcome;
  bool ok() const { return std::holds_alternative<Value>(outcome); }
};

// A property's new value, pushed by the browser.
struct Push {
  std::string member;
  Value value;
};

// The browser's user-interface thread is alive.
struct Beat {};

using BrowserMessage = std::variant<Hello, Answer, Push, Beat>;

}  // namespace jorv::channel
