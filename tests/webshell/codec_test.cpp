#include "platform/channel/codec.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace jorv::channel {
namespace {

using platform::Describe;

// The decoders take a payload without its length. The frame must hold at least the four bytes
// skipped here, as an encoded one does.
Bytes PayloadOf(const Bytes& frame) {
  return Bytes(frame.begin() + 4, frame.end());
}

TEST(CodecTest, RequestsSurviveTheRoundTrip) {
  // The values must come back with their type as well as their content: -1 as a 16-bit integer is
  // not True, and the text "True" is not a boolean. The Navigate text has a space at each end and
  // two-byte UTF-8 letters, so trimming or re-encoding would show. "Odd" mixes widths in one call,
  // where a value read at the wrong width would displace those after it. The last sequence is the
  // largest that 32 bits hold.
  const Request requests[] = {
      {1, Op::kGet, "LocationURL", {}},
      {2, Op::kSet, "FullScreen", {true}},
      {3, Op::kSet, "MenuBar", {std::int16_t{-1}}},
      {4, Op::kSet, "StatusBar", {std::string("True")}},
      {5, Op::kSet, "OleServerBusyTimeout", {std::int32_t{20000}}},
      {6, Op::kCall, "Refresh2", {std::int16_t{0}}},
      {7, Op::kCall, "Navigate", {std::string(" \xC3\xA9t\xC3\xA9 ")}},
      {8, Op::kCall, "Odd", {std::monostate{}, 1.5f, false, std::int32_t{-7}, std::string()}},
      {0xFFFFFFFF, Op::kCall, "GoHome", {}},
  };
  for (const Request& request : requests) {
    auto decoded = DecodeRequest(PayloadOf(EncodeRequest(request)));
    ASSERT_TRUE(decoded.ok()) << request.member << ": " << decoded.error().message;
    EXPECT_EQ(*decoded, request) << request.member;
  }
}

TEST(CodecTest, BrowserMessagesSurviveTheRoundTrip) {
  auto hello = DecodeBrowserMessage(PayloadOf(EncodeHello({4242})));
  ASSERT_TRUE(hello.ok());
  EXPECT_EQ(std::get<Hello>(*hello).pid, 4242u);

  auto push = DecodeBrowserMessage(PayloadOf(EncodePush({"LocationURL", std::string("qrc:/x")})));
  ASSERT_TRUE(push.ok()) << push.error().message;
  EXPECT_EQ(std::get<Push>(*push).member, "LocationURL");
  EXPECT_EQ(std::get<Push>(*push).value, Value{std::string("qrc:/x")});
  auto beat = DecodeBrowserMessage(PayloadOf(EncodeBeat()));
  ASSERT_TRUE(beat.ok()) << beat.error().message;
  EXPECT_TRUE(std::holds_alternative<Beat>(*beat));

  const Answer answers[] = {
      {9, Value{}},
      {10, Value{true}},
      {11, Value{std::int32_t{0x1C00007}}},
      {12, Value{std::string("qrc:/pages/home.html")}},
      {13, platform::Error{"unknown member Frob"}},
  };
  for (const Answer& answer : answers) {
    auto decoded = DecodeBrowserMessage(PayloadOf(EncodeAnswer(answer)));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    const auto& got = std::get<Answer>(*decoded);
    EXPECT_EQ(got.sequence, answer.sequence);
    ASSERT_EQ(got.ok(), answer.ok());
    if (answer.ok()) {
      EXPECT_EQ(std::get<Value>(got.outcome), std::get<Value>(answer.outcome))
          << Describe(std::get<Value>(answer.outcome));
    } else {
      EXPECT_EQ(std::get<platform::Error>(got.outcome).message, "unknown member Frob");
      EXPECT_EQ(std::get<platform::Error>(got.outcome).kind, platform::ErrorKind::kRefused)
          << "an error the browser answers is its refusal";
    }
  }
}

// Frames written out byte by byte from the format, independently of the encoder: each
// must decode to its value and encode back to the same bytes. A byte is a number, a
// text its characters.
struct Piece {
  Piece(int byte)
      : bytes{static_cast<std::uint8_t>(byte)} {}  // NOLINT(google-explicit-constructor)
  Piece(const char* text) : bytes(text, text + std::char_traits<char>::length(text)) {}  // NOLINT
  Bytes bytes;
};
Bytes Frame(std::initializer_list<Piece> pieces) {
  Bytes out;
  for (const Piece& piece : pieces)
    out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
  return out;
}

struct RequestVector {
  Bytes frame;
  Request request;
};
const RequestVector kRequestVectors[] = {
    {Frame({14, 0, 0, 0, 2, 1, 1, 0, 0, 0, 4, 0, 0, 0, "hwnd"}), {1, Op::kGet, "hwnd", {}}},
    {Frame({19, 0, 0, 0, 2, 2, 2, 1, 0, 0, 7, 0, 0, 0, "Visible", 1, 1}),
     {0x0102, Op::kSet, "Visible", {true}}},
    {Frame({20, 0, 0, 0, 2, 2, 3, 0, 0, 0, 7, 0, 0, 0, "MenuBar", 2, 0xFF, 0xFF}),
     {3, Op::kSet, "MenuBar", {std::int16_t{-1}}}},
    {Frame({33, 0, 0, 0, 2, 2, 7, 0, 0, 0, 20, 0, 0, 0, "OleServerBusyTimeout", 2, 0x20, 0x4E}),
     {7, Op::kSet, "OleServerBusyTimeout", {std::int16_t{20000}}}},
    {Frame({22, 0, 0, 0, 2, 3, 0xD4, 0xC3, 0xB2, 0xA1, 8, 0, 0, 0, "Refresh2", 1, 2, 0, 0}),
     {0xA1B2C3D4, Op::kCall, "Refresh2", {std::int16_t{0}}}},
    {Frame({26, 0, 0, 0, 2, 3, 5, 0, 0, 0, 8, 0, 0, 0, "Navigate", 1, 5, 2, 0, 0, 0, 0xC3, 0xA9}),
     {5, Op::kCall, "Navigate", {std::string("\xC3\xA9")}}},
    {Frame({17, 0, 0, 0, 2, 3, 6, 0, 0, 0, 6, 0, 0, 0, "GoHome", 0}), {6, Op::kCall, "GoHome", {}}},
    // A value of every tag: int32 -7, float 1.5, none, false.
    {Frame({25, 0, 0,    0,    2,    3,    8, 0, 0, 0,    1,    0, 0, 0, "X",
            4,  3, 0xF9, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0xC0, 0x3F, 0, 1, 0}),
     {8, Op::kCall, "X", {std::int32_t{-7}, 1.5f, std::monostate{}, false}}},
};

TEST(CodecTest, RequestsWrittenOutByHandDecodeAndEncodeBackToTheSameBytes) {
  for (const RequestVector& v : kRequestVectors) {
    SCOPED_TRACE(v.request.member);
    auto decoded = DecodeRequest(PayloadOf(v.frame));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(*decoded, v.request);
    EXPECT_EQ(EncodeRequest(v.request), v.frame);
  }
}

TEST(CodecTest, BrowserMessagesWrittenOutByHandDecodeAndEncodeBackToTheSameBytes) {
  const Bytes hello = Frame({10, 0, 0, 0, 2, 0x10, 0, 0, 0, 0, 0x92, 0x10, 0, 0});
  const Bytes push =
      Frame({29, 0, 0, 0, 2, 0x13, 0, 0, 0, 0, 10, 0, 0, 0, "StatusText", 5, 4, 0, 0, 0, "Done"});
  const Bytes beat = Frame({6, 0, 0, 0, 2, 0x14, 0, 0, 0, 0});
  struct AnswerVector {
    Bytes frame;
    Answer answer;
  } answers[] = {
      {Frame({11, 0, 0, 0, 2, 0x11, 9, 0, 0, 0, 3, 0x07, 0x00, 0xC0, 0x01}),
       {9, Value{std::int32_t{0x1C00007}}}},
      {Frame({8, 0, 0, 0, 2, 0x11, 12, 0, 0, 0, 1, 1}), {12, Value{true}}},
      {Frame({7, 0, 0, 0, 2, 0x11, 10, 0, 0, 0, 0}), {10, Value{}}},
      {Frame({12, 0, 0, 0, 2, 0x12, 11, 0, 0, 0, 2, 0, 0, 0, "no"}), {11, platform::Error{"no"}}},
  };

  auto decoded_hello = DecodeBrowserMessage(PayloadOf(hello));
  ASSERT_TRUE(decoded_hello.ok()) << decoded_hello.error().message;
  EXPECT_EQ(std::get<Hello>(*decoded_hello).pid, 4242u);
  EXPECT_EQ(EncodeHello({4242}), hello);

  auto decoded_push = DecodeBrowserMessage(PayloadOf(push));
  ASSERT_TRUE(decoded_push.ok()) << decoded_push.error().message;
  EXPECT_EQ(std::get<Push>(*decoded_push).member, "StatusText");
  EXPECT_EQ(std::get<Push>(*decoded_push).value, Value{std::string("Done")});
  EXPECT_EQ(EncodePush({"StatusText", std::string("Done")}), push);

  auto decoded_beat = DecodeBrowserMessage(PayloadOf(beat));
  ASSERT_TRUE(decoded_beat.ok()) << decoded_beat.error().message;
  EXPECT_TRUE(std::holds_alternative<Beat>(*decoded_beat));
  EXPECT_EQ(EncodeBeat(), beat);

  for (const AnswerVector& v : answers) {
    SCOPED_TRACE(v.answer.sequence);
    auto decoded = DecodeBrowserMessage(PayloadOf(v.frame));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    const auto& got = std::get<Answer>(*decoded);
    EXPECT_EQ(got.sequence, v.answer.sequence);
    ASSERT_EQ(got.ok(), v.answer.ok());
    if (v.answer.ok())
      EXPECT_EQ(std::get<Value>(got.outcome), std::get<Value>(v.answer.outcome));
    else
      EXPECT_EQ(std::get<platform::Error>(got.outcome).message,
                std::get<platform::Error>(v.answer.outcome).message);
    EXPECT_EQ(EncodeAnswer(v.answer), v.frame);
  }

  // The frames one after another in a stream come out as their payloads.
  const Bytes* const stream[] = {&hello, &push, &beat, &answers[0].frame};
  FrameReader reader;
  for (const Bytes* frame : stream)
    reader.Append(*frame);
  for (const Bytes* frame : stream) {
    auto next = reader.Next();
    ASSERT_TRUE(next.ok() && next->has_value());
    EXPECT_EQ(**next, PayloadOf(*frame));
  }
}

// Payloads (length prefix excluded) that a decoder must refuse with an error: of another
// protocol version, not supported; else malformed.
struct BadPayload {
  const char* what;
  Bytes payload;
  platform::ErrorKind kind = platform::ErrorKind::kMalformed;
};

const BadPayload kBadRequests[] = {
    {"empty", {}},
    {"header cut short", {kProtocolVersion, 1, 0, 0}},
    {"an older version", {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 'x'}, platform::ErrorKind::kNotSupported},
    {"a newer version",
     {static_cast<std::uint8_t>(kProtocolVersion + 1), 1, 0, 0, 0, 0, 1, 0, 0, 0, 'x'},
     platform::ErrorKind::kNotSupported},
    {"unknown kind", {kProtocolVersion, 9, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"an answer sent as a request", {kProtocolVersion, 0x11, 0, 0, 0, 0, 0}},
    {"member longer than the payload", {kProtocolVersion, 1, 0, 0, 0, 0, 50, 0, 0, 0, 'a'}},
    {"member over the name limit", {kProtocolVersion, 1, 0, 0, 0, 0, 0, 2, 0, 0}},
    {"set without a value", {kProtocolVersion, 2, 0, 0, 0, 0, 1, 0, 0, 0, 'x'}},
    {"boolean byte 2", {kProtocolVersion, 2, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 1, 2}},
    {"unknown value tag", {kProtocolVersion, 2, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 77}},
    {"int32 cut short", {kProtocolVersion, 2, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 3, 1, 2}},
    {"more arguments than sent", {kProtocolVersion, 3, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 2, 0}},
    {"too many arguments", {kProtocolVersion, 3, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 200}},
    {"trailing bytes", {kProtocolVersion, 1, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 0}},
    {"text length near 4 GiB",
     {kProtocolVersion, 2, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 5, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(CodecTest, MalformedRequestsAreRefusedWithAnError) {
  for (const auto& bad : kBadRequests) {
    auto decoded = DecodeRequest(bad.payload);
    ASSERT_FALSE(decoded.ok()) << bad.what;
    EXPECT_NE(decoded.error().message.find("malformed frame"), std::string::npos) << bad.what;
    EXPECT_EQ(decoded.error().kind, bad.kind) << bad.what;
  }
}

TEST(CodecTest, MalformedBrowserMessagesAreRefusedWithAnError) {
  const BadPayload bad_messages[] = {
      {"a request sent as an answer", PayloadOf(EncodeRequest({1, Op::kGet, "hwnd", {}}))},
      {"hello cut short", {kProtocolVersion, 0x10, 0, 0, 0, 0, 1, 2}},
      {"hello with a sequence", {kProtocolVersion, 0x10, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4}},
      {"hello of an older version",
       {1, 0x10, 0, 0, 0, 0, 1, 2, 3, 4},
       platform::ErrorKind::kNotSupported},
      {"push with a sequence", {kProtocolVersion, 0x13, 1, 0, 0, 0, 1, 0, 0, 0, 'x', 0}},
      {"push without a value", {kProtocolVersion, 0x13, 0, 0, 0, 0, 1, 0, 0, 0, 'x'}},
      {"push member over the name limit", {kProtocolVersion, 0x13, 0, 0, 0, 0, 0, 2, 0, 0}},
      {"beat with a body", {kProtocolVersion, 0x14, 0, 0, 0, 0, 0}},
      {"beat with a sequence", {kProtocolVersion, 0x14, 5, 0, 0, 0}},
      {"value without a value", {kProtocolVersion, 0x11, 0, 0, 0, 0}},
      {"error text cut short", {kProtocolVersion, 0x12, 0, 0, 0, 0, 9, 0, 0, 0, 'n', 'o'}},
      {"trailing bytes", {kProtocolVersion, 0x11, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& bad : bad_messages) {
    auto decoded = DecodeBrowserMessage(bad.payload);
    ASSERT_FALSE(decoded.ok()) << bad.what;
    EXPECT_EQ(decoded.error().kind, bad.kind) << bad.what;
  }
}

TEST(FrameReaderTest, ReassemblesFramesDeliveredByteByByte) {
  Bytes stream = EncodeRequest({1, Op::kGet, "LocationURL", {}});
  const Bytes second = EncodeRequest({2, Op::kCall, "Navigate", {std::string("x")}});
  stream.insert(stream.end(), second.begin(), second.end());

  FrameReader reader;
  std::vector<Request> got;
  for (std::uint8_t byte : stream) {
    reader.Append(std::span(&byte, 1));
    auto next = reader.Next();
    // An unfinished frame is not an error: Next succeeds and holds nothing until the frame's last
    // byte is in.
    ASSERT_TRUE(next.ok());
    if (next->has_value()) got.push_back(*DecodeRequest(**next));
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].member, "LocationURL");
  EXPECT_EQ(got[1].args, std::vector<Value>{std::string("x")});
  // Nothing may be left over once the second frame has been handed out.
  EXPECT_EQ(reader.buffered(), 0u);
}

// Reads that keep ending inside a frame: the reader drops what it handed out, so what
// it holds stays near one frame and one read, however long the stream runs. Each case
// feeds the same stream cut at a different misalignment, then a burst of one large
// frame, after which the memory must come back down.
TEST(FrameReaderTest, MemoryStaysBoundedWhateverTheAlignmentOfTheReads) {
  // With its length, header, value tag and text length, the frame is 1015 bytes, so 4000 of them
  // make about 4 MB.
  const Bytes frame = EncodeAnswer({7, Value{std::string(1000, 'u')}});
  const std::size_t frames = 4000;  // 4 MB through the reader
  // A read one byte longer than the frame ends one byte into the second frame, then two bytes into
  // the third, and so drifts through every alignment; one byte shorter drifts the other way. One
  // and a half frames alternates between a half frame left over and none.
  for (const std::size_t chunk : {frame.size() + 1, frame.size() - 1, 3 * frame.size() / 2,
                                  std::size_t{4093}, std::size_t{1}}) {
    SCOPED_TRACE("reads of " + std::to_string(chunk) + " bytes");
    Bytes stream;
    // Single-byte reads get 200 frames, which is already 203,000 appends.
    for (std::size_t i = 0; i < (chunk == 1 ? 200 : frames); ++i)
      stream.insert(stream.end(), frame.begin(), frame.end());
    FrameReader reader;
    std::size_t got = 0, peak = 0;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.Append(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
      // One read can complete several frames, 4093 bytes holding up to four, so the reader is
      // emptied before the next one. Taking a single frame per read would let a backlog grow.
      for (auto next = reader.Next(); next.ok() && next->has_value(); next = reader.Next()) {
        ASSERT_EQ(**next, Bytes(frame.begin() + 4, frame.end()));
        ++got;
      }
      peak = std::max(peak, reader.held());
    }
    EXPECT_EQ(got, chunk == 1 ? 200 : frames);
    // For reads of 1016 bytes this allows 8124 bytes, where a reader that kept what it had handed
    // out would reach 4 MB.
    EXPECT_LE(peak, 4 * (frame.size() + chunk)) << "bytes held at the peak";
  }
  // One frame near the limit, then small ones: the large buffer is given back.
  FrameReader reader;
  // The 64 bytes leave room for the header, the value's tag and the text's length, so that the
  // payload stays within the limit.
  const Bytes large = EncodeAnswer({1, Value{std::string(kMaxPayload - 64, 'x')}});
  reader.Append(large);
  ASSERT_TRUE(reader.Next().value().has_value());
  EXPECT_LE(reader.held(), 2 * large.size());
  // Each small frame comes in two halves, so the reader has to hold a partial frame in between and
  // can't depend on being empty after every append.
  for (int i = 0; i < 3; ++i) {
    reader.Append(std::span(frame).first(frame.size() / 2));
    ASSERT_FALSE(reader.Next().value().has_value());
    reader.Append(std::span(frame).subspan(frame.size() / 2));
    ASSERT_TRUE(reader.Next().value().has_value());
  }
  EXPECT_LE(reader.held(), std::size_t{64 * 1024});
}

// A 40 MiB burst through a socket, with the socket full before the first read as when
// the reader was busy: it is taken in a window at a time, each decoded before the next
// read, so the reader never holds more than a window and a frame.
TEST(FrameReaderTest, ABurstWaitingInTheSocketIsTakenInAWindowAtATime) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  // Only the reading end is non-blocking, so that an empty socket sends the loop to poll. The
  // writing end still blocks, which holds the writer back while the socket is full.
  ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  const Bytes frame = EncodeRequest({1, Op::kCall, "Navigate", {Value{std::string(16000, 'x')}}});
  // A frame is 16,028 bytes here, and the division rounds down to 2616 whole frames.
  const std::size_t frames = (std::size_t{40} << 20) / frame.size();
  std::thread writer([&] {
    for (std::size_t i = 0; i < frames; ++i)
      for (std::size_t done = 0; done < frame.size();) {
        const ssize_t wrote = write(ends[1], frame.data() + done, frame.size() - done);
        if (wrote <= 0) return;
        // A write may take only part of the frame, so the next one goes on from where it stopped.
        done += static_cast<std::size_t>(wrote);
      }
    // Closing this end is what lets the reader see the stream end and leave its loop.
    close(ends[1]);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the socket fills

  FrameReader reader;
  std::size_t decoded = 0, peak = 0;
  for (;;) {
    const FrameReader::Read read = reader.ReadFrom(ends[0]);
    // Measured before the frames are taken out, while the window just read is still held.
    peak = std::max(peak, reader.held());
    for (auto next = reader.Next(); next.ok() && next->has_value(); next = reader.Next())
      ++decoded;
    // Tested after the frames have been decoded, so that any completed by the last read are
    // counted.
    if (read == FrameReader::Read::kEnded) break;
    if (read == FrameReader::Read::kEmpty) {
      // Waits for more bytes instead of spinning; if the second runs out, the loop simply reads
      // again.
      pollfd wait{ends[0], POLLIN, 0};
      poll(&wait, 1, 1000);
    }
  }
  writer.join();
  close(ends[0]);
  EXPECT_EQ(decoded, frames);
  std::cout << "the reader's peak under a 40 MiB burst: " << peak << " bytes\n";
  // A window, a frame begun and the buffer's growth as it is appended to.
  EXPECT_LE(peak, 2 * (FrameReader::kReadWindow + frame.size())) << "bytes held at the peak";
}

TEST(FrameReaderTest, ALengthOutOfBoundsFailsTheStreamForGood) {
  // The lengths are 0, 5, 1,048,577 and 4,294,967,295. Five is one short of the six header bytes,
  // which a beat consists of entirely, and the third is one byte over 1 MiB.
  const Bytes lengths[] = {
      {0, 0, 0, 0}, {5, 0, 0, 0}, {0x01, 0x00, 0x10, 0x00}, {255, 255, 255, 255}};
  for (const Bytes& prefix : lengths) {
    FrameReader reader;
    reader.Append(prefix);
    // The length alone is enough to fail; the reader doesn't wait for a payload.
    EXPECT_FALSE(reader.Next().ok());
    // This frame is valid, but after a bad length there is no telling where the next frame begins,
    // so it must not be picked up.
    reader.Append(EncodeRequest({1, Op::kGet, "hwnd", {}}));
    EXPECT_FALSE(reader.Next().ok()) << "a failed stream never resumes";
  }
}

// A page makes its address or status as long as it likes: whatever the encoder is given,
// each frame fits the reader on the other end, and a text over the bound arrives cut on a
// character boundary, never as a broken stream.
TEST(CodecTest, ATextOverTheBoundArrivesCutToWholeCharacters) {
  const std::string e_acute = "\xC3\xA9", clef = "\xF0\x9D\x84\x9E";  // 2 and 4 bytes
  struct Case {
    const char* what;
    std::string text;
    std::size_t kept;  // bytes of text that arrive
  };
  const std::string two_mb(2'000'000, 'H');
  const Case cases[] = {
      {"ASCII, 2 MB", two_mb, kMaxText},
      {"a 2-byte character across the bound", std::string(kMaxText - 1, 'H') + e_acute + two_mb,
       kMaxText - 1},
      {"a 4-byte character across the bound", std::string(kMaxText - 2, 'H') + clef + two_mb,
       kMaxText - 2},
      {"a 4-byte character ending on the bound", std::string(kMaxText - 4, 'H') + clef + two_mb,
       kMaxText},
      {"exactly the bound", std::string(kMaxText, 'H'), kMaxText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = c.text.substr(0, c.kept);
    const Bytes frames[] = {
        EncodePush({"StatusText", c.text}),
        EncodeAnswer({7, Value{c.text}}),
        EncodeAnswer({8, platform::Error{c.text}}),
    };
    FrameReader reader;
    for (const Bytes& frame : frames)
      reader.Append(frame);
    std::vector<std::string> got;
    for (auto next = reader.Next(); next.ok() && next->has_value(); next = reader.Next()) {
      auto message = DecodeBrowserMessage(**next);
      ASSERT_TRUE(message.ok()) << message.error().message;
      if (const auto* push = std::get_if<Push>(&*message))
        got.push_back(std::get<std::string>(push->value));
      else if (const auto* answer = std::get_if<Answer>(&*message); answer && answer->ok())
        got.push_back(std::get<std::string>(std::get<Value>(answer->outcome)));
      else if (answer)
        got.push_back(std::get<platform::Error>(answer->outcome).message);
    }
    ASSERT_FALSE(reader.failed()) << "the stream broke";
    ASSERT_EQ(got.size(), 3u);
    for (const std::string& text : got) {
      EXPECT_EQ(text.size(), expected.size());
      EXPECT_TRUE(text == expected) << "not the start of the text, cut where it was";
    }
  }
  // Requests too: a navigation, and a call whose every argument is long.
  const Request navigate{1, Op::kCall, "Navigate", {two_mb}};
  const Request crowded{2, Op::kCall, "Odd", std::vector<Value>(kMaxArguments, Value{two_mb})};
  for (const Request& request : {navigate, crowded}) {
    FrameReader reader;
    reader.Append(EncodeRequest(request));
    auto payload = reader.Next();
    ASSERT_TRUE(payload.ok()) << payload.error().message;
    ASSERT_TRUE(payload->has_value());
    auto decoded = DecodeRequest(**payload);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    ASSERT_EQ(decoded->args.size(), request.args.size());
    EXPECT_EQ(std::get<std::string>(decoded->args.front()).substr(0, 8), "HHHHHHHH");
  }
  // A text over the bound that some other encoder sent is refused, not taken in.
  Bytes over = {kProtocolVersion, 0x11, 1, 0, 0, 0, 5};
  for (int shift = 0; shift < 32; shift += 8)
    over.push_back(static_cast<std::uint8_t>((kMaxText + 1) >> shift));
  over.resize(over.size() + kMaxText + 1, 'H');
  EXPECT_FALSE(DecodeBrowserMessage(over).ok());
}

// Random payloads behind a valid header: whatever decodes must encode back to itself.
TEST(CodecTest, RandomPayloadsDecodeOrFailButNeverCrash) {
  // The fixed seed gives the same payloads on every run, so a failure can be repeated.
  std::mt19937 random(20261213);
  int decoded = 0;
  for (int i = 0; i < 20000; ++i) {
    // The kinds are 1 to 3, get, set and call. The body is up to 23 bytes, each from 0 to 7, which
    // keeps lengths, tags and counts small enough for some payloads to decode.
    Bytes payload{kProtocolVersion, static_cast<std::uint8_t>(1 + random() % 3), 0, 0, 0, 0};
    const std::size_t size = random() % 24;
    for (std::size_t k = 0; k < size; ++k)
      payload.push_back(static_cast<std::uint8_t>(random() % 8));
    auto request = DecodeRequest(payload);
    if (!request.ok()) continue;
    ++decoded;
    // Holds only if a request has a single encoding: a boolean byte of 2 taken as True would come
    // back as 1.
    EXPECT_EQ(PayloadOf(EncodeRequest(*request)), payload);
  }
  // Without this the test would pass even if every payload were refused and nothing had been
  // compared.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace jorv::channel
