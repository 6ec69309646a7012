#include "platform/channel/codec.h"

#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text.h"

namespace jorv::channel {

namespace {

using platform::Error;
using platform::Fail;
using platform::Result;

// These numbers travel on the wire, so both ends must agree on them. Writer::Val and Reader::Val
// have to cover the same set.
enum class Tag : std::uint8_t {
  kNone = 0,
  kBool = 1,
  kInt16 = 2,
  kInt32 = 3,
  kFloat = 4,
  kText = 5
};

class Writer {
 public:
  explicit Writer(Kind kind, std::uint32_t sequence) {
    U32(0);  // the length, filled in by Finish
    U8(kProtocolVersion);
    U8(static_cast<std::uint8_t>(kind));
    U32(sequence);
  }

  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    for (int shift = 0; shift < 16; shift += 8)
      U8(static_cast<std::uint8_t>(v >> shift));
  }
  void U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
      U8(static_cast<std::uint8_t>(v >> shift));
  }
  void Text(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // A text value or message longer than limit goes cut to it, whole characters only.
  void BoundedText(const std::string& s, std::size_t limit) { Text(platform::CutUtf8(s, limit)); }
  void Val(const Value& value, std::size_t text_limit = kMaxText) {
    struct Visitor {
      Writer& w;
      std::size_t text_limit;
      void operator()(std::monostate) const { w.U8(static_cast<std::uint8_t>(Tag::kNone)); }
      void operator()(bool b) const {
        w.U8(static_cast<std::uint8_t>(Tag::kBool));
        w.U8(b ? 1 : 0);
      }
      void operator()(std::int16_t i) const {
        w.U8(static_cast<std::uint8_t>(Tag::kInt16));
        w.U16(static_cast<std::uint16_t>(i));
      }
      void operator()(std::int32_t i) const {
        w.U8(static_cast<std::uint8_t>(Tag::kInt32));
        w.U32(static_cast<std::uint32_t>(i));
      }
      void operator()(float f) const {
        w.U8(static_cast<std::uint8_t>(Tag::kFloat));
        w.U32(std::bit_cast<std::uint32_t>(f));
      }
      void operator()(const std::string& s) const {
        w.U8(static_cast<std::uint8_t>(Tag::kText));
        w.BoundedText(s, text_limit);
      }
    };
    std::visit(Visitor{*this, text_limit}, value);
  }

  // The length leaves out its own four bytes: a beat is 10 bytes in all, so its prefix says 6. The
  // buffer is moved out, which leaves the writer spent; hence the call on an rvalue only.
  Bytes Finish() && {
    const auto length = static_cast<std::uint32_t>(out_.size() - 4);
    for (std::size_t i = 0; i < 4; ++i)
      out_[i] = static_cast<std::uint8_t>(length >> (8 * i));
    return std::move(out_);
  }

 private:
  Bytes out_;
};

// Reads a payload front to back; the first shortfall or bad byte fails the read, and
// every later read then fails too, so a decode routine checks once at the end.
class Reader {
 public:
  // Only a view is kept, so the payload must outlive the reader.
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  platform::ErrorKind kind() const { return kind_; }
  bool AtEnd() const { return pos_ == in_.size(); }
  void Fail(std::string why, platform::ErrorKind kind = platform::ErrorKind::kMalformed) {
    if (!error_.empty()) return;
    error_ = std::move(why);
    kind_ = kind;
  }

  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return in_[pos_++];
  }
  std::uint16_t U16() {
    std::uint16_t v = 0;
    if (!Need(2)) return 0;
    for (int i = 0; i < 2; ++i)
      v = static_cast<std::uint16_t>(v | (in_[pos_++] << (8 * i)));
    return v;
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    if (!Need(4)) return 0;
    for (std::uint32_t i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
    return v;
  }
  std::string Text(std::uint32_t limit) {
    const std::uint32_t size = U32();
    if (!ok()) return {};
    if (size > limit) {
      Fail("text too long");
      return {};
    }
    if (!Need(size)) return {};
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), size);  // NOLINT
    pos_ += size;
    return s;
  }
  Value Val() {
    const auto tag = static_cast<Tag>(U8());
    if (!ok()) return {};
    switch (tag) {
      case Tag::kNone:
        return std::monostate{};
      case Tag::kBool: {
        const std::uint8_t b = U8();
        if (b > 1) Fail("bad boolean");
        return b == 1;
      }
      case Tag::kInt16:
        return static_cast<std::int16_t>(U16());
      case Tag::kInt32:
        return static_cast<std::int32_t>(U32());
      case Tag::kFloat:
        return std::bit_cast<float>(U32());
      case Tag::kText:
        return Text(kMaxText);
    }
    Fail("unknown value tag");
    return {};
  }

 private:
  bool Need(std::size_t n) {
    if (!ok()) return false;
    // Written as a subtraction because pos_ never passes the end: the difference cannot wrap,
    // while pos_ + n might where size_t is 32 bits.
    if (in_.size() - pos_ < n) {
      Fail("truncated");
      return false;
    }
    return true;
  }

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::string error_;
  platform::ErrorKind kind_ = platform::ErrorKind::kMalformed;
};

struct Header {
  Kind kind;
  std::uint32_t sequence;
};

Header ReadHeader(Reader& r) {
  const std::uint8_t version = r.U8();
  const std::uint8_t kind = r.U8();
  const std::uint32_t sequence = r.U32();
  if (r.ok() && version != kProtocolVersion)
    r.Fail("protocol version " + std::to_string(version) + ", expected " +
               std::to_string(kProtocolVersion),
           platform::ErrorKind::kNotSupported);
  return {static_cast<Kind>(kind), sequence};
}

Error Malformed(const Reader& r) {
  return Fail(r.kind(), "malformed frame: " + r.error());
}

}  // namespace

Bytes EncodeRequest(const Request& request) {
  Writer w(static_cast<Kind>(request.op), request.sequence);
  w.Text(request.member);
  switch (request.op) {
    case Op::kGet:
      break;
    case Op::kSet:
      w.Val(request.args.empty() ? Value{} : request.args.front());
      break;
    case Op::kCall:
      // The texts of one call share the bound, so that the frame never outgrows the reader.
      w.U8(static_cast<std::uint8_t>(request.args.size()));
      for (const Value& v : request.args)
        w.Val(v, kMaxText / std::max<std::size_t>(1, request.args.size()));
      break;
  }
  return std::move(w).Finish();
}

Bytes EncodeHello(const Hello& hello) {
  Writer w(Kind::kHello, 0);
  w.U32(hello.pid);
  return std::move(w).Finish();
}

Bytes EncodeAnswer(const Answer& answer) {
  if (const auto* value = std::get_if<Value>(&answer.outcome)) {
    Writer w(Kind::kValue, answer.sequence);
    w.Val(*value);
    return std::move(w).Finish();
  }
  Writer w(Kind::kError, answer.sequence);
  w.BoundedText(std::get<platform::Error>(answer.outcome).message, kMaxText);
  return std::move(w).Finish();
}

Bytes EncodePush(const Push& push) {
  Writer w(Kind::kPush, 0);
  w.Text(push.member);
  w.Val(push.value);
  return std::move(w).Finish();
}

Bytes EncodeBeat() {
  return Writer(Kind::kBeat, 0).Finish();
}

Result<Request> DecodeRequest(std::span<const std::uint8_t> payload) {
  Reader r(payload);
  const Header header = ReadHeader(r);
  Request request;
  request.sequence = header.sequence;
  switch (header.kind) {
    case Kind::kGet:
    case Kind::kSet:
    case Kind::kCall:
      request.op = static_cast<Op>(header.kind);
      break;
    default:
      r.Fail("not a request");
  }
  if (!r.ok()) return Malformed(r);
  request.member = r.Text(kMaxMemberName);
  if (request.op == Op::kSet) {
    request.args.push_back(r.Val());
  } else if (request.op == Op::kCall) {
    const std::uint8_t count = r.U8();
    if (count > kMaxArguments) r.Fail("too many arguments");
    // A count over the limit has already failed the reader, so the loop does not start; a bad
    // value ends it at once.
    for (std::uint8_t i = 0; i < count && r.ok(); ++i)
      request.args.push_back(r.Val());
  }
  // The body must use up the payload exactly: a get followed by a value is refused, not read as a
  // plain get.
  if (r.ok() && !r.AtEnd()) r.Fail("trailing bytes");
  if (!r.ok()) return Malformed(r);
  return request;
}

Result<BrowserMessage> DecodeBrowserMessage(std::span<const std::uint8_t> payload) {
  Reader r(payload);
  const Header header = ReadHeader(r);
  if (!r.ok()) return Malformed(r);
  BrowserMessage message;
  switch (header.kind) {
    case Kind::kHello:
      // A hello answers no request: its sequence is always 0.
      if (header.sequence != 0) r.Fail("hello with a sequence");
      message = Hello{r.U32()};
      break;
    case Kind::kValue:
      message = Answer{header.sequence, r.Val()};
      break;
    case Kind::kError:
      // The browser is there and said no.
      message = Answer{header.sequence, Error{r.Text(kMaxText), platform::ErrorKind::kRefused}};
      break;
    case Kind::kPush: {
      if (header.sequence != 0) r.Fail("push with a sequence");
      std::string member = r.Text(kMaxMemberName);
      message = Push{std::move(member), r.Val()};
      break;
    }
    case Kind::kBeat:
      if (header.sequence != 0) r.Fail("beat with a sequence");
      message = Beat{};
      break;
    default:
      r.Fail("not a browser message");
  }
  if (r.ok() && !r.AtEnd()) r.Fail("trailing bytes");
  if (!r.ok()) return Malformed(r);
  return message;
}

void FrameReader::Append(std::span<const std::uint8_t> bytes) {
  // The bytes already handed out go before new ones come in: what is left of a frame
  // moves to the front (never more than one frame), so a stream whose reads keep
  // ending inside a frame cannot pile up old frames behind the live one.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  // A burst (a large frame, or many at once) leaves a large buffer behind: give it back
  // once it is no longer needed.
  constexpr std::size_t kKeep = std::size_t{64} * 1024;
  if (buffer_.capacity() > kKeep && buffer_.size() + bytes.size() <= kKeep) {
    // Erasing keeps a vector's capacity, so only a swap with a fresh buffer returns the memory.
    // With 1 MiB held, 100 bytes left and 4096 arriving, the 4196 needed fit in 64 KiB and the
    // large block is freed on leaving this scope.
    Bytes smaller;
    smaller.reserve(kKeep);
    smaller.assign(buffer_.begin(), buffer_.end());
    buffer_.swap(smaller);
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// The descriptor should be non-blocking: after a full read the loop asks again, and on an empty
// blocking stream that would wait. Sixteen full reads of 4096 bytes fill the window.
FrameReader::Read FrameReader::ReadFrom(int fd) {
  std::uint8_t buffer[4096];
  for (std::size_t taken = 0; taken < kReadWindow;) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      Append(std::span(buffer, static_cast<std::size_t>(got)));
      taken += static_cast<std::size_t>(got);
      // A short read means the stream was drained, which saves a further call just to learn that.
      // An end of stream behind it shows up in the next ReadFrom.
      if (static_cast<std::size_t>(got) < sizeof buffer) return Read::kEmpty;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::kEmpty;
    // Bytes appended before the end stay in the buffer, so complete frames among them can still be
    // taken with Next.
    return Read::kEnded;
  }
  return Read::kMore;
}

Result<std::optional<Bytes>> FrameReader::Next() {
  if (failed_) return Fail(platform::ErrorKind::kMalformed, "malformed frame: stream out of step");
  const std::size_t available = buffer_.size() - start_;
  if (available < 4) return std::optional<Bytes>();
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < 4; ++i)
    length |= static_cast<std::uint32_t>(buffer_[start_ + i]) << (8 * i);
  if (length < 6 || length > kMaxPayload) {
    failed_ = true;
    buffer_ = Bytes();
    start_ = 0;
    return Fail(platform::ErrorKind::kMalformed,
                "malformed frame: length " + std::to_string(length) + " out of bounds");
  }
  if (available - 4 < length) return std::optional<Bytes>();
  const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + 4);
  Bytes payload(begin, begin + static_cast<std::ptrdiff_t>(length));
  start_ += 4 + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return std::optional<Bytes>(std::move(payload));
}

}  // namespace jorv::channel
