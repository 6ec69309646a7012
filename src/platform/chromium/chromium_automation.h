// The user's own Chromium as a browser class: "Chromium.application" starts Chromium
// with its DevTools pipe (--remote-debugging-pipe: commands on the child's descriptor 3,
// answers and events on its descriptor 4, NUL-terminated JSON; no port is ever opened),
// in an app window of its own that shows the page alone, and steers its one page.
//
// Members. LocationURL and StatusText mirror the page: its address from the page's
// navigation events; the link under the pointer and the page's own status messages
// (window.status) from a small script added to every document, which reports through a
// binding as they change, and "Done" once a page has loaded. FullScreen and Visible are
// the window's state (fullscreen, maximised; withdrawn while hidden); hwnd is its top-level
// X window. GoHome, Navigate, Stop, GoBack, GoForward, Refresh2 and Quit are the page's
// and browser's own commands; ShowFavorites opens Chromium's bookmark manager in a window
// of its own. Chromium's app window has no toolbar, menu bar or status bar: Toolbar,
// MenuBar, StatusBar (and OleServerBusyTimeout) keep the value they are given and change
// nothing.
//
// Reads are local, as for webshell: a get drains what Chromium has sent without waiting
// and answers from the mirror. Once Chromium is gone (end of stream, its process ended)
// every call fails. Chromium sends nothing while idle, so a get that finds it quiet for
// kPingAfter sends it a cheap command; one unanswered, with not a byte else heard either,
// for kSilenceLimit marks it hung, so
// a stopped Chromium is noticed within kPingAfter + kSilenceLimit (and a poll tick) and
// every call fails at once from then on. Sets and calls are round trips of at most
// call_timeout each; one that times out marks the browser hung too.
//
// Its life. The process is watched and reaped as webshell's is (process/child_process.h);
// one that is no longer controlled is ended at the next start or by a Quit, as is one a
// Quit finds not answering (its own command timing out included). Dropping the
// object closes the pipe, and Chromium closes with it, unless the user can see it: then
// a keeper process holds the pipe until Chromium ends, and it stays open as webshell
// does (the program's exit with "exit both" off).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation.h"
#include "platform/browser_members.h"
#include "platform/diagnostics.h"
#include "platform/process/child_process.h"

class QJsonObject;

namespace jorv::chromium {

using namespace std::chrono_literals;
using platform::Value;

using platform::kChromiumClassName;
inline constexpr std::chrono::milliseconds kPingAfter = 500ms;
inline constexpr std::chrono::milliseconds kSilenceLimit = 2000ms;
// How long the program's events wait at most while a start waits for Chromium.
inline constexpr std::chrono::milliseconds kStartSlice = 20ms;
// Where GoHome goes when no home page is set.
inline constexpr std::string_view kBlankPage = "about:blank";
// How long a start waits for the page's window to show on the X display once Chromium
// has the page: its window is there within a few milliseconds of the page (35 ms at
// most in 60 starts on openbox and on mutter's XWayland); one that is still missing is
// somewhere JORV cannot reach it (a native Wayland window, a headless Chromium).
inline constexpr std::chrono::milliseconds kWindowAfterPage = 3s;

// What the user is told (the automation's TakeNotice) when Chromium could not be used.
inline constexpr const char* kNoChromiumNotice = "Chromium is not installed";
// What happens first, then why: each fits the status line whole.
inline constexpr const char* kWindowUnseenNotice = "Cannot steer Chromium: no window on X";
inline constexpr const char* kNotStartedNotice = "Chromium did not start";

struct ChromiumOptions {
  std::string program;                   // empty: FindChromium()
  std::string user_data_dir;             // empty: the user's own profile
  std::string home_page;                 // empty: kBlankPage
  std::vector<std::string> arguments;    // added to the command line
  std::vector<std::string> environment;  // "NAME=value" entries added to the child's
  std::chrono::milliseconds call_timeout = 1500ms;
  std::chrono::milliseconds start_timeout = 20s;
  // Run between the start's steps (about every 20 ms): the program's pending events.
  // It returns false to give the start up. Empty: the start just waits.
  std::function<bool()> while_starting;
  bool browser_output = true;  // Chromium's stdout and stderr reach ours
  // Told why a browser could not be created.
  std::function<void(const std::string&)> report_failure;
  // Where a failure the object goes on after is recorded (a keeper that could not be
  // started as it is dropped); none: not recorded.
  platform::Diagnostics* diagnostics = nullptr;
};

// "chromium" or "chromium-browser" on PATH; empty if neither is there.
std::string FindChromium();

class DevToolsPipe;

class ChromiumObject final : public platform::AutomationObject {
 public:
  using State = process::Control::State;

  ChromiumObject(std::unique_ptr<DevToolsPipe> pipe, std::shared_ptr<process::ChildProcess> process,
                 const ChromiumOptions& options);
  ~ChromiumObject() override;

  platform::Result<Value> Get(std::string_view member) override;
  platform::Status Set(std::string_view member, const Value& value) override;
  platform::Result<Value> Call(std::string_view member, std::span<const Value> args) override;

  State state() const { return control_.state(); }
  pid_t pid() const { return process_->pid(); }

  // Test hooks. Sends a script to the page without waiting for its end.
  platform::Status EvaluateInPage(const std::string& expression);
  void KillProcess() { process_->Kill(); }

 private:
  friend class ChromiumAutomation;
  // Attaches to the page, adds the status script, minimises the window and finds its X
  // window.
  platform::Status Attach(const std::function<bool()>& while_waiting,
                          std::chrono::milliseconds timeout);
  // The next message by the deadline, or nothing. During the start the program's events
  // run about every kStartSlice meanwhile, however long the wait; a start given up fails.
  platform::Result<std::optional<QJsonObject>> Await(
      std::chrono::steady_clock::time_point deadline);
  // Runs the program's events if they are due (during the start only).
  platform::Status RunEvents();
  // Sleeps a moment, then runs the program's events if they are due.
  platform::Status Pause(std::chrono::milliseconds how_long);
  // Writes one command; its id. A pipe that takes nothing until the deadline is a hung
  // browser.
  platform::Result<int> Send(const std::string& method, const QJsonObject& params, bool on_page,
                             std::chrono::steady_clock::time_point deadline);
  // A command to the page whose answer nobody waits for: a navigation is answered only
  // once the site has answered, and the call does not wait for that. What it brings
  // about reaches the mirror as events.
  platform::Status Start(const std::string& method, const QJsonObject& params);
  // One command and its answer's result; events met meanwhile go to the mirror.
  platform::Result<QJsonObject> Command(const std::string& method, const QJsonObject& params,
                                        bool on_page);
  platform::Status Drain();
  void Take(const QJsonObject& message);
  using Id = platform::BrowserMemberId;
  platform::Result<Value> Serve(platform::MemberAccess access, std::string_view name,
                                std::span<const Value> values);
  platform::Status SetWindow(bool visible, bool full_screen);
  platform::Status ApplyWindowState(bool visible, bool full_screen);
  platform::Result<Value> StepHistory(int step);
  platform::Result<Value> Navigate(const std::string& url);
  platform::Result<Value> ShowBookmarks();
  // Forgets what the page being left reported.
  void LeavePage();

  std::unique_ptr<DevToolsPipe> pipe_;
  std::shared_ptr<process::ChildProcess> process_;
  process::Control control_;
  std::chrono::milliseconds call_timeout_;
  std::string home_page_;
  platform::Diagnostics* diagnostics_;
  int next_id_ = 1;
  int ping_id_ = 0;  // the unanswered ping, if any
  std::chrono::steady_clock::time_point ping_sent_;
  std::chrono::steady_clock::time_point last_heard_;
  std::string target_id_;
  std::string session_;
  std::string main_frame_;
  int window_id_ = 0;
  // The program's events while the start waits (Attach's while_waiting); empty after.
  std::function<bool()> while_starting_;
  std::chrono::steady_clock::time_point events_ran_;
  std::optional<std::int32_t> x_window_;
  // Whether the window manager can maximise the window (i3 cannot: it tiles it).
  bool maximises_ = true;
  bool window_unseen_ = false;  // the start had the page but found no window for it

  // The mirror.
  std::string location_;
  std::string status_;
  std::string page_status_;      // what the script last reported
  int status_context_ = 0;       // the page (its script's context) that reported it
  int left_context_ = 0;         // the page a navigation left: its late reports are dropped
  std::set<int> live_contexts_;  // the script contexts of the documents still there
  bool loaded_ = false;
  bool visible_ = false;
  bool full_screen_ = false;
  // What the members Chromium has no counterpart for were set to; a new browser's bars
  // are on, as the palette expects of any browser.
  bool toolbar_ = true;
  bool status_bar_ = true;
  bool menu_bar_ = true;
  std::int16_t busy_timeout_ = 0;
};

class ChromiumAutomation final : public platform::Automation {
 public:
  explicit ChromiumAutomation(ChromiumOptions options = {});
  ~ChromiumAutomation() override;

  // Only kChromiumClassName (letter case ignored) is known.
  platform::Result<std::unique_ptr<platform::AutomationObject>> CreateObject(
      std::string_view class_name) override;

  // The same, typed, for tests and benchmarks.
  platform::Result<std::unique_ptr<ChromiumObject>> StartBrowser();

  // The options of the next start (the program's settings may change between starts).
  ChromiumOptions& options() { return options_; }

  // Why the last start failed, in the user's words (one of the notices above).
  std::string TakeNotice() override { return std::exchange(notice_, {}); }

 private:
  ChromiumOptions options_;
  process::StartedProcesses started_;
  std::string notice_;
};

}  // namespace jorv::chromium
