// The palette's side of the channel against a scripted peer on a socket pair.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "platform/channel/channel_automation.h"
#include "platform/process/posix_io.h"

namespace jorv::channel {
namespace {

using namespace std::chrono_literals;
using platform::ErrorKind;
using platform::Status;

// The browser's end of a socket pair, driven by a script run on its own thread. The
// script is given each request in turn and returns the bytes to send back.
class ScriptedPeer {
 public:
  using Script = std::function<Bytes(const Request&)>;

  explicit ScriptedPeer(Script script) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    client_fd_ = ends[0];
    peer_fd_ = ends[1];
    thread_ = std::thread([this, script = std::move(script)] { Serve(script); });
  }
  ~ScriptedPeer() {
    shutdown(peer_fd_, SHUT_RDWR);
    thread_.join();
    close(peer_fd_);
  }
  // The client's end, handed to the object under test.
  int TakeClientFd() { return std::exchange(client_fd_, -1); }
  // Ends the peer's side: the client sees the end of the stream.
  void Hangup() { shutdown(peer_fd_, SHUT_RDWR); }
  // Sends bytes the client did not ask for (pushes, beats).
  void Send(const Bytes& bytes) {
    ASSERT_EQ(write(peer_fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

 private:
  void Serve(const Script& script) {
    FrameReader reader;
    std::uint8_t buffer[512];
    for (;;) {
      const ssize_t got = read(peer_fd_, buffer, sizeof buffer);
      if (got <= 0) return;
      reader.Append(std::span(buffer, static_cast<std::size_t>(got)));
      for (auto next = reader.Next(); next.ok() && next->has_value(); next = reader.Next()) {
        const Bytes reply = script(*DecodeRequest(**next));
        if (!reply.empty() && write(peer_fd_, reply.data(), reply.size()) < 0) return;
      }
    }
  }

  int client_fd_ = -1;
  int peer_fd_ = -1;
  std::thread thread_;
};

// Answers built out of line: GCC's optimiser otherwise warns about the variant inside.
[[gnu::noinline]] Bytes ValueAnswer(std::uint32_t sequence, const Value& value) {
  Answer answer;
  answer.sequence = sequence;
  answer.outcome = value;
  return EncodeAnswer(answer);
}
[[gnu::noinline]] Bytes ErrorAnswer(std::uint32_t sequence, std::string message) {
  Answer answer;
  answer.sequence = sequence;
  answer.outcome = platform::Error{std::move(message)};
  return EncodeAnswer(answer);
}

Bytes Echo(const Request& r) {
  return ValueAnswer(r.sequence, r.member);
}

TEST(ChannelObjectTest, AnswersComeBackTypedAndErrorsAsFailures) {
  ScriptedPeer peer([](const Request& r) {
    if (r.member == "hwnd") return ValueAnswer(r.sequence, std::int32_t{77});
    if (r.member == "Navigate" && r.args.size() == 1) return ValueAnswer(r.sequence, Value{});
    return ErrorAnswer(r.sequence, "unknown member " + r.member);
  });
  ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
  auto hwnd = object.Get("hwnd");
  ASSERT_TRUE(hwnd.ok());
  EXPECT_EQ(*hwnd, Value{std::int32_t{77}});
  const Value location{std::string("x")};
  EXPECT_TRUE(object.Call("Navigate", std::span(&location, 1)).ok());
  auto refused = object.Get("Frob");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "unknown member Frob");
  EXPECT_EQ(refused.error().kind, ErrorKind::kRefused);
  EXPECT_EQ(object.state(), ChannelObject::State::kOpen) << "an error answer keeps the channel";
}

TEST(ChannelObjectTest, ACallWithoutAnswerMarksTheBrowserHungAndLaterCallsFailAtOnce) {
  ScriptedPeer peer([](const Request&) { return Bytes(); });  // never answers
  ChannelObject object(peer.TakeClientFd(), 0, 100ms);
  auto first = object.Get("LocationURL");
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error().kind, ErrorKind::kTimedOut);
  EXPECT_EQ(object.state(), ChannelObject::State::kHung);
  auto later = object.Set("Visible", true);
  ASSERT_FALSE(later.ok());
  EXPECT_NE(later.error().message.find("not answering"), std::string::npos);
  EXPECT_EQ(later.error().kind, ErrorKind::kTimedOut) << "refused for the same reason";
}

// A frame of another protocol version, to the last byte as the peer would send it.
Bytes OfVersion(Bytes frame, std::uint8_t version) {
  frame[4] = version;
  return frame;
}

// What cannot be read ends the object, a frame of another version as not supported,
// and every later call is refused as the browser gone.
TEST(ChannelObjectTest, BrokenAnswersEndTheObject) {
  struct Case {
    const char* what;
    ScriptedPeer::Script script;
    ErrorKind kind = ErrorKind::kMalformed;
  } cases[] = {
      {"garbage payload",
       [](const Request&) { return Bytes{6, 0, 0, 0, kProtocolVersion, 0x77, 0, 0, 0, 0}; }},
      {"length out of bounds",
       [](const Request&) {
         return Bytes{1, 0, 0, 0, 0};
       }},
      {"wrong sequence", [](const Request& r) { return ValueAnswer(r.sequence + 1, true); }},
      {"a second hello", [](const Request&) { return EncodeHello({1}); }},
      {"an answer of another version",
       [](const Request& r) {
         return OfVersion(ValueAnswer(r.sequence, true), kProtocolVersion + 1);
       },
       ErrorKind::kNotSupported},
  };
  for (auto& c : cases) {
    ScriptedPeer peer(c.script);
    ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
    auto first = object.Get("Visible");
    ASSERT_FALSE(first.ok()) << c.what;
    EXPECT_NE(first.error().message.find("malformed frame"), std::string::npos) << c.what;
    EXPECT_EQ(first.error().kind, c.kind) << c.what;
    EXPECT_EQ(object.state(), ChannelObject::State::kGone) << c.what;
    auto later = object.Get("Visible");
    ASSERT_FALSE(later.ok()) << c.what;
    EXPECT_EQ(later.error().kind, ErrorKind::kGone) << c.what;
  }
}

// The hello the start waits for: a browser of another version is said to be one, a hello
// that cannot be read is malformed, and silence till the deadline a browser of no use.
TEST(ChannelObjectTest, TheStartSaysWhyNoHelloCame) {
  struct Case {
    const char* what;
    Bytes sent;
    ErrorKind kind;
    const char* says;
  } cases[] = {
      {"another version", OfVersion(EncodeHello({1}), kProtocolVersion + 1),
       ErrorKind::kNotSupported, "the browser is of another version (malformed frame: protocol"},
      {"a beat first", EncodeBeat(), ErrorKind::kMalformed, "malformed frame: expected hello"},
      {"a hello cut short", Bytes{7, 0, 0, 0, kProtocolVersion, 0x10, 0, 0, 0, 0, 1},
       ErrorKind::kMalformed, "malformed frame: truncated"},
      {"nothing", {}, ErrorKind::kGone, "no hello within 200 ms"},
  };
  for (const auto& c : cases) {
    ScriptedPeer peer(Echo);
    if (!c.sent.empty()) peer.Send(c.sent);
    ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
    const Status hello = object.AwaitHello(200ms);
    ASSERT_FALSE(hello.ok()) << c.what;
    EXPECT_EQ(hello.error().kind, c.kind) << c.what;
    EXPECT_TRUE(hello.error().message.starts_with(c.says))
        << c.what << ": " << hello.error().message;
    EXPECT_EQ(object.state(), ChannelObject::State::kGone) << c.what;
  }
}

TEST(ChannelObjectTest, APeerThatHangsUpFailsEveryCall) {
  ScriptedPeer peer(Echo);
  ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
  ASSERT_TRUE(object.Get("LocationURL").ok());
  peer.Hangup();
  auto after = object.Get("LocationURL");
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error().kind, ErrorKind::kGone) << after.error().message;
  EXPECT_EQ(object.state(), ChannelObject::State::kGone);
  EXPECT_FALSE(object.Call("GoHome", {}).ok());
}

// A descriptor that cannot be made non-blocking gives an object that steers nothing:
// every call fails at once, and says why.
TEST(ChannelObjectTest, AChannelThatCannotBeMadeNonBlockingFailsEveryCallWithItsReason) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  ASSERT_TRUE(process::SetNonBlocking(ends[0]).ok());
  EXPECT_NE(fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
  close(ends[0]);
  close(ends[1]);
  const Status closed = process::SetNonBlocking(ends[0]);
  ASSERT_FALSE(closed.ok());
  EXPECT_NE(closed.error().message.find("fcntl"), std::string::npos) << closed.error().message;

  ChannelObject object(ends[0], 0, 1500ms);
  EXPECT_EQ(object.state(), ChannelObject::State::kGone);
  for (const auto& outcome : {object.Get("LocationURL"), object.Call("GoHome", {})}) {
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error().message.find("fcntl"), std::string::npos) << outcome.error().message;
  }
}

TEST(ChannelObjectTest, AfterASuccessfulQuitNothingIsSent) {
  int requests = 0;
  ScriptedPeer peer([&](const Request& r) {
    ++requests;
    return Echo(r);
  });
  ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
  ASSERT_TRUE(object.Call("Quit", {}).ok());
  auto after = object.Get("LocationURL");
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error().message, "browser has quit");
  EXPECT_EQ(object.state(), ChannelObject::State::kQuit);
  peer.Hangup();
  EXPECT_EQ(requests, 1);
}

// The properties the browser pushes are read from the mirror, with no request sent; a
// set's pushes, sent before its answer, are read by the get right after it.
TEST(ChannelObjectTest, PushedPropertiesAreReadWithoutARoundTrip) {
  int requests = 0;
  ScriptedPeer* peer_of_set = nullptr;
  ScriptedPeer peer([&](const Request& r) {
    ++requests;
    Bytes reply;
    if (r.op == Op::kSet) reply = EncodePush({r.member, r.args.front()});
    const Bytes answer = ValueAnswer(r.sequence, Value{});
    reply.insert(reply.end(), answer.begin(), answer.end());
    return reply;
  });
  peer_of_set = &peer;
  ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
  peer_of_set->Send(EncodePush({"LocationURL", std::string("qrc:/pages/home.html")}));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(object.Get("locationurl").value(), Value{std::string("qrc:/pages/home.html")});
  EXPECT_EQ(requests, 0);
  ASSERT_TRUE(object.Set("Visible", true).ok());
  EXPECT_EQ(object.Get("Visible").value(), Value{true});
  EXPECT_EQ(requests, 1) << "the get after the set asked nothing";
}

// Once the browser has gone, a get fails at once, never answered from the mirror; a
// browser that stays silent past the limit is taken for hung.
TEST(ChannelObjectTest, NoGetAnswersFromTheMirrorOnceTheBrowserIsGoneOrSilent) {
  for (const bool hang_up : {true, false}) {
    SCOPED_TRACE(hang_up ? "gone" : "silent");
    ScriptedPeer peer(Echo);
    ChannelObject object(peer.TakeClientFd(), 0, 1500ms);
    peer.Send(EncodePush({"Visible", true}));
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(object.Get("Visible").ok());
    const auto begun = std::chrono::steady_clock::now();
    if (hang_up) {
      peer.Hangup();
      std::this_thread::sleep_for(20ms);
    } else {
      while (object.Get("Visible").ok())
        std::this_thread::sleep_for(100ms);
    }
    auto visible = object.Get("Visible");
    ASSERT_FALSE(visible.ok());
    EXPECT_EQ(object.state(), hang_up ? ChannelObject::State::kGone : ChannelObject::State::kHung);
    EXPECT_EQ(visible.error().kind, hang_up ? ErrorKind::kGone : ErrorKind::kTimedOut);
    if (!hang_up) {
      const auto noticed = std::chrono::steady_clock::now() - begun;
      EXPECT_GE(noticed, std::chrono::milliseconds(kSilenceLimitMs - 50));
      EXPECT_LE(noticed, std::chrono::milliseconds(kSilenceLimitMs + 200));
    }
  }
}

// Why a browser object stops steering decides what it is from then on: a call that got
// no answer in time leaves it hung, any other loss gone; the first loss holds, and each
// later call is refused with its kind and its reason.
TEST(ControlTest, TheKindOfTheFirstLossDecidesHungOrGone) {
  using State = process::Control::State;
  struct Case {
    ErrorKind kind;
    State state;
    ErrorKind refused_as;
    const char* refusal;
  } cases[] = {
      {ErrorKind::kTimedOut, State::kHung, ErrorKind::kTimedOut, "browser not answering (why)"},
      {ErrorKind::kGone, State::kGone, ErrorKind::kGone, "browser has gone (why)"},
      {ErrorKind::kMalformed, State::kGone, ErrorKind::kGone, "browser has gone (why)"},
      {ErrorKind::kNotSupported, State::kGone, ErrorKind::kGone, "browser has gone (why)"},
      {ErrorKind::kOther, State::kGone, ErrorKind::kGone, "browser has gone (why)"},
  };
  for (const auto& c : cases) {
    process::Control control("browser", nullptr);
    const platform::Error lost = control.Lost(platform::Fail(c.kind, "why"));
    EXPECT_EQ(lost.kind, c.kind);
    EXPECT_EQ(lost.message, "why");
    EXPECT_EQ(control.state(), c.state) << lost.message;
    const ErrorKind later =
        c.kind == ErrorKind::kTimedOut ? ErrorKind::kGone : ErrorKind::kTimedOut;
    static_cast<void>(control.Lost(platform::Fail(later, "later")));
    EXPECT_EQ(control.state(), c.state) << "the first loss holds";
    const platform::Error refused = control.Refused();
    EXPECT_EQ(refused.kind, c.refused_as);
    EXPECT_EQ(refused.message, c.refusal);
  }
  process::Control quit("browser", nullptr);
  quit.Quit();
  EXPECT_EQ(quit.Refused().kind, ErrorKind::kGone);
  EXPECT_EQ(quit.Refused().message, "browser has quit");
}

TEST(ChannelAutomationTest, CreationFailsCleanlyWithoutABrowser) {
  struct Case {
    const char* what;
    std::string program;
    std::string class_name;
  } cases[] = {
      {"unknown class", "/bin/true", "Word.Application"},
      {"no such program", "/nonexistent/webshell", "InternetExplorer.application"},
      {"exits without hello", "/bin/true", "internetexplorer.Application"},
  };
  for (const auto& c : cases) {
    ChannelOptions options;
    options.program = c.program;
    options.start_timeout = 5s;
    ChannelAutomation automation(options);
    EXPECT_FALSE(automation.CreateObject(c.class_name).ok()) << c.what;
  }
}

// A start ahead that cannot start the browser says why, and nothing waits; a class it
// does not start ahead is no failure.
TEST(ChannelAutomationTest, APrepareThatCannotStartTheBrowserSaysWhy) {
  ChannelOptions options;
  options.program = "/nonexistent/webshell";
  ChannelAutomation automation(options);
  EXPECT_TRUE(automation.Prepare("Word.Application").ok());
  const Status prepared = automation.Prepare(platform::kBrowserClassName);
  ASSERT_FALSE(prepared.ok());
  EXPECT_NE(prepared.error().message.find("/nonexistent/webshell"), std::string::npos)
      << prepared.error().message;
  EXPECT_EQ(automation.PreparedPid(), 0);
}

TEST(ChannelAutomationTest, FindsWebshellThroughTheEnvironmentOrBesideTheProgram) {
  setenv(kWebshellVariable, "/opt/somewhere/webshell", 1);
  EXPECT_EQ(FindWebshell(), "/opt/somewhere/webshell");
  unsetenv(kWebshellVariable);
  EXPECT_TRUE(FindWebshell().ends_with("/webshell"));
  EXPECT_NE(FindWebshell(), "/opt/somewhere/webshell");
}

// ----- The browser's life, with a stand-in browser process -----

using Clock = std::chrono::steady_clock;

// The process has gone and been reaped: not even a zombie is left of it.
bool Ended(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}
bool EndsWithin(pid_t pid, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  while (!Ended(pid)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

ChannelOptions FakeBrowser(const char* mode) {
  ChannelOptions options;
  options.program = JORV_FAKE_BROWSER;
  options.arguments = {mode};
  options.call_timeout = 200ms;
  return options;
}

// A browser that never says hello: the start keeps the program's events running every
// slice, and the program can give the start up (it is ending); the process goes.
TEST(BrowserLifeTest, AStartThatNeverHearsHelloKeepsTheProgramLive) {
  ChannelOptions options = FakeBrowser("--silent");
  std::vector<Clock::time_point> ticks;
  const auto begun = Clock::now();
  options.while_starting = [&] {
    ticks.push_back(Clock::now());
    return Clock::now() - begun < 1s;  // the program is ending after a second
  };
  ChannelAutomation automation(options);
  auto object = automation.StartBrowser();
  ASSERT_FALSE(object.ok());
  EXPECT_NE(object.error().message.find("given up"), std::string::npos) << object.error().message;
  ASSERT_GE(ticks.size(), 2u);
  auto longest = ticks.front() - begun;
  for (std::size_t i = 1; i < ticks.size(); ++i)
    longest = std::max(longest, ticks[i] - ticks[i - 1]);
  EXPECT_LE(longest, 100ms) << "the longest the program's events waited";
  EXPECT_LE(Clock::now() - begun, 1500ms);
}

// Killed behind the program's back, the browser is reaped at once, with no call made.
TEST(BrowserLifeTest, ADeadBrowserIsReapedAtOnce) {
  ChannelAutomation automation(FakeBrowser("--serve"));
  auto object = automation.StartBrowser();
  ASSERT_TRUE(object.ok()) << object.error().message;
  const pid_t pid = (*object)->pid();
  ASSERT_TRUE((*object)->Get("LocationURL").ok());
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  EXPECT_TRUE(EndsWithin(pid, 500ms)) << "still there (a zombie?)";
  EXPECT_FALSE((*object)->ProcessRunning());
}

// A browser that stopped answering and then resumed is no longer steered: a relaunch
// ends it before handing over the new one, and a Quit (the exit closing the browser
// with the program) ends it, within the grace and a kill, also when it ignores SIGTERM.
TEST(BrowserLifeTest, AnUncontrolledBrowserIsEndedByARelaunchAndByQuit) {
  for (const char* mode : {"--serve", "--stubborn"}) {
    for (const bool relaunch : {true, false}) {
      SCOPED_TRACE(std::string(mode) + (relaunch ? ", relaunch" : ", quit"));
      ChannelAutomation automation(FakeBrowser(mode));
      auto old = automation.StartBrowser();
      ASSERT_TRUE(old.ok()) << old.error().message;
      const pid_t pid = (*old)->pid();
      ASSERT_EQ(kill(pid, SIGSTOP), 0);
      EXPECT_FALSE((*old)->Get("LocationURL").ok());
      ASSERT_EQ((*old)->state(), ChannelObject::State::kHung);
      ASSERT_EQ(kill(pid, SIGCONT), 0);  // it runs again, unsteered
      std::this_thread::sleep_for(50ms);
      ASSERT_FALSE(Ended(pid));
      const auto begun = Clock::now();
      if (relaunch) {
        auto fresh = automation.StartBrowser();
        ASSERT_TRUE(fresh.ok()) << fresh.error().message;
        EXPECT_TRUE(Ended(pid)) << "two browsers after the relaunch";
        EXPECT_TRUE((*fresh)->Get("LocationURL").ok());
        (*fresh)->KillProcess();
      } else {
        EXPECT_FALSE((*old)->Call("Quit", {}).ok()) << "a hung browser's calls still fail";
        EXPECT_TRUE(Ended(pid)) << "left running after Quit";
        EXPECT_LE(Clock::now() - begun, 1500ms) << "the longest the program waits";
      }
    }
  }
}

// Dropped while still steered, a browser is the user's: neither the drop nor a later
// start ends it.
TEST(BrowserLifeTest, ABrowserDroppedUnderControlIsLeftAlone) {
  ChannelAutomation automation(FakeBrowser("--serve"));
  auto kept = automation.StartBrowser();
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  const pid_t pid = (*kept)->pid();
  { auto dropped = std::move(kept).value(); }
  auto next = automation.StartBrowser();
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_FALSE(EndsWithin(pid, 300ms));
  (*next)->KillProcess();
  kill(pid, SIGKILL);
  EXPECT_TRUE(EndsWithin(pid, 2s));
}

}  // namespace
}  // namespace jorv::channel
