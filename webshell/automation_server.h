// Serves the automation members over the palette's end of the private channel.
//
// Threads. The channel has a thread of its own; the window, its widgets and the page
// belong to the user-interface thread, which the engine keeps busy while a page loads
// (it draws every frame). So that the palette never waits on that work:
// - the channel thread owns the socket's reading, the frame decoding, the beat, and the
//   record of what the palette has been told (the pushed properties, under mutex_);
// - it answers at once every get of a pushed property, the sets of the bars and every
//   call, and hands each set and call to the user-interface thread, which applies them
//   in the order they came. What a set changes is pushed before its answer, so a get
//   right after it reads the new value even while the window has yet to apply it;
// - a navigation call is answered once it is checked (GoBack and GoForward against the
//   history as last published), as the start of a navigation always was;
// - what needs the window itself to answer is served on the user-interface thread, and
//   the channel thread takes the next request only once that answer is out: showing or
//   hiding the window and its full-screen mode, which are on the display server before
//   their answer (the palette raises its own windows after them), a handle not made
//   yet, and the test members;
// - the user-interface thread publishes the window's state as it changes (its signals,
//   and once a second), pushing what differs from what the palette was told; a value
//   the palette has set and the window has yet to apply is not pushed back over.
//
// The files: automation_transport.cpp (the channel thread), member_server.cpp (the mirror
// and the members applied on the window), test_members.cpp (the tests' own members).
//
// Liveness. Each second the channel thread asks the user-interface thread for a turn;
// it beats only while those turns come back, so a blocked or stopped window shows as
// missing beats and the palette then takes the browser for hung. Once a turn has been
// owed for longer than the palette's silence limit, sets and calls are refused here.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser_members.h"
#include "platform/channel/codec.h"

namespace webshell {

namespace channel = jorv::channel;
namespace platform = jorv::platform;

class BrowserWindow;

class AutomationServer : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of fd. With test_hooks, the test members (test_members.h) are
  // served too.
  AutomationServer(int fd, BrowserWindow& window, bool test_hooks, QObject* parent = nullptr);
  ~AutomationServer() override;

  // Tells the palette that the browser is ready, and starts serving it.
  void Start();

 signals:
  // The palette dropped its object, or the channel broke.
  void detached();
  // The palette asked the browser to close; the answer has been sent.
  void quitRequested();

 private:
  using Id = platform::BrowserMemberId;
  using Clock = std::chrono::steady_clock;

  // The channel thread.
  void Run();
  // Reads what has arrived, a window at a time (FrameReader::ReadFrom); false once the
  // channel has ended or broken.
  bool ReadAvailable();
  // Serves the complete requests received; false once serving has ended (a Quit, a
  // stream out of step, a channel that broke).
  bool ServeReceived();
  // A request answered on this thread that the window is still to carry out, under the
  // number it reports once done.
  struct ToApply {
    const platform::BrowserMember* member = nullptr;  // null: nothing to apply
    platform::MemberAccess access = platform::MemberAccess::kSet;
    std::uint64_t number = 0;
  };
  // The answer given on this thread, or nothing when the request is for the window. What
  // the palette must be told first goes to out; what the window is to apply once the
  // request is answered goes to apply.
  std::optional<channel::Answer> ServeHere(const channel::Request& request, channel::Bytes& out,
                                           ToApply& apply);
  void BeatIfTurned();

  // The user-interface thread.
  void Apply(ToApply apply, const std::vector<platform::Value>& args);
  void ServeOnWindow(const channel::Request& request);
  void Turn();
  // Pushes what changed among the mirrored properties since the palette was told.
  void Publish();
  channel::Answer Dispatch(const channel::Request& request);
  channel::Answer Serve(const platform::BrowserMember& member, platform::MemberAccess access,
                        const std::vector<platform::Value>& values);
  platform::Value Read(Id id) const;
  // Stops the channel thread and closes the channel; says so once (detached).
  void Detach();
  // Detach, queued on the user-interface thread (from the channel thread, or from Start
  // before the event loop runs).
  void PostDetach();
  void StopThread();

  // Either thread.
  bool Send(const channel::Bytes& bytes);
  bool SendLocked(const channel::Bytes& bytes);
  void Wake();

  const int fd_;
  platform::Status ready_;  // the channel made close-on-exec and non-blocking
  int wake_ = -1;           // eventfd: ends the channel thread's wait
  BrowserWindow& window_;
  const bool test_hooks_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> on_window_{false};  // a request is being served on the window
  std::atomic<bool> turned_{true};      // the last turn asked for has been taken
  bool detached_ = false;               // user-interface thread only

  // Channel thread only.
  channel::FrameReader reader_;
  Clock::time_point turn_asked_;
  std::uint64_t issued_ = 0;  // sets and calls handed to the window

  std::mutex mutex_;  // guards the socket's writes and everything below
  bool open_ = true;
  std::map<Id, platform::Value> told_;  // what the palette was last told of each member
  std::map<Id, std::uint64_t> set_by_;  // the set that last wrote each member
  std::uint64_t applied_ = 0;           // sets and calls the window has applied
  bool can_go_back_ = false;
  bool can_go_forward_ = false;

  // User-interface thread only.
  std::int16_t busy_timeout_ = 0;
};

}  // namespace webshell
