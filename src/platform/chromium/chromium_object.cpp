// The Chromium object: its life, its commands and answers, and the members it serves.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_page.h"
#include "platform/chromium/devtools_pipe.h"
#include "platform/chromium/x_window.h"
#include "platform/process/posix_io.h"
#include "platform/qt/address/typed_address.h"
#include "platform/try.h"

namespace jorv::chromium {

using platform::Error;
using platform::ErrorKind;
using platform::Fail;
using platform::MemberAccess;
using platform::Result;
using platform::Status;
using Clock = std::chrono::steady_clock;
using process::Errno;

ChromiumObject::ChromiumObject(std::unique_ptr<DevToolsPipe> pipe,
                               std::shared_ptr<process::ChildProcess> process,
                               const ChromiumOptions& options)
    : pipe_(std::move(pipe)),
      process_(std::move(process)),
      control_("Chromium", process_),
      call_timeout_(options.call_timeout),
      home_page_(options.home_page.empty() ? std::string(kBlankPage) : options.home_page),
      diagnostics_(options.diagnostics),
      last_heard_(Clock::now()) {}

// Closing the pipe is what tells Chromium it is no longer steered: it closes itself, and
// the watcher reaps it. A Chromium dropped while the user sees it is the user's from then
// on, as webshell is: a keeper holds its pipe, and it stays open.
ChromiumObject::~ChromiumObject() {
  if (!control_.open() || !visible_ || process_->Exited()) return;
  if (Status kept = pipe_->HandOverToKeeper(); !kept && diagnostics_)
    diagnostics_->Absorbed("ChromiumObject::~ChromiumObject", kept.error());
}

Result<int> ChromiumObject::Send(const std::string& method, const QJsonObject& params, bool on_page,
                                 Clock::time_point deadline) {
  if (!control_.open()) return control_.Refused();
  const int id = next_id_++;
  QJsonObject message{{"id", id}, {"method", QString::fromStdString(method)}, {"params", params}};
  if (on_page) message.insert("sessionId", QString::fromStdString(session_));
  switch (pipe_->Write(message, deadline)) {
    case DevToolsPipe::Sent::kSent:
      return id;
    case DevToolsPipe::Sent::kFull:
      return control_.Lost(
          Fail(ErrorKind::kTimedOut,
               method + ": not taken within " + std::to_string(call_timeout_.count()) + " ms"));
    case DevToolsPipe::Sent::kBroken:
      break;
  }
  return control_.Lost(Fail(ErrorKind::kGone, Errno("write")));
}

Status ChromiumObject::Start(const std::string& method, const QJsonObject& params) {
  JORV_TRY(Send(method, params, true, Clock::now() + call_timeout_));
  return {};
}

Result<std::optional<QJsonObject>> ChromiumObject::Await(Clock::time_point deadline) {
  for (;;) {
    const auto until = while_starting_ ? std::min(deadline, events_ran_ + kStartSlice) : deadline;
    auto next = pipe_->Next(until);
    if (!next) return control_.Lost(next.error());
    JORV_TRY(RunEvents());
    if (!while_starting_ || next->has_value() || Clock::now() >= deadline) return next;
  }
}

Status ChromiumObject::RunEvents() {
  if (!while_starting_ || Clock::now() < events_ran_ + kStartSlice) return {};
  if (!while_starting_()) return control_.Lost(Fail("the start was given up"));
  // The slice counts from the end of the events' run: it is the time they wait.
  events_ran_ = Clock::now();
  return {};
}

Status ChromiumObject::Pause(std::chrono::milliseconds how_long) {
  std::this_thread::sleep_for(how_long);
  return RunEvents();
}

Result<QJsonObject> ChromiumObject::Command(const std::string& method, const QJsonObject& params,
                                            bool on_page) {
  const auto deadline = Clock::now() + call_timeout_;
  JORV_TRY_LET(id, Send(method, params, on_page, deadline));
  const auto timed_out = [&] {
    return control_.Lost(
        Fail(ErrorKind::kTimedOut,
             method + ": no answer within " + std::to_string(call_timeout_.count()) + " ms"));
  };
  for (;;) {
    JORV_TRY_LET(next, Await(deadline));
    if (!next.has_value()) return timed_out();
    const QJsonObject& answer = *next;
    if (answer.value("id").toInt() != id || !answer.contains("id")) {
      Take(answer);
      if (!control_.open()) return control_.Refused();
      continue;
    }
    last_heard_ = Clock::now();
    if (answer.contains("error"))
      return Fail(method + ": " +
                  answer.value("error").toObject().value("message").toString().toStdString());
    return answer.value("result").toObject();
  }
}

Result<Value> ChromiumObject::Get(std::string_view member) {
  if (!control_.open()) return control_.Refused();
  JORV_TRY(Drain());
  return Serve(MemberAccess::kGet, member, {});
}

Status ChromiumObject::Set(std::string_view member, const Value& value) {
  if (!control_.open()) return control_.Refused();
  JORV_TRY(Drain());
  JORV_TRY(Serve(MemberAccess::kSet, member, {&value, 1}));
  return {};
}

void ChromiumObject::LeavePage() {
  left_context_ = status_context_;
  page_status_.clear();
  status_.clear();
}

Result<Value> ChromiumObject::Navigate(const std::string& url) {
  // Read as webshell reads it: the DevTools protocol takes full addresses only, and one
  // without a scheme would go nowhere. Text that is no address goes nowhere either.
  const QUrl address = qt::ReadTypedAddress(QString::fromStdString(url));
  if (address.isEmpty()) return Value{};
  // What the pointer was over belongs to the page being left.
  LeavePage();
  JORV_TRY(Start("Page.navigate", {{"url", QString::fromUtf8(address.toEncoded())}}));
  return Value{};
}

Result<Value> ChromiumObject::ShowBookmarks() {
  // The app window has no bookmark bar, menu or key for them: Chromium's bookmark manager
  // opens in a window of its own, and the page stays as the user left it. A bookmark
  // picked there opens in that window, which the palette does not steer.
  JORV_TRY(Command("Target.createTarget",
                   {{"url", QStringLiteral("chrome://bookmarks/")}, {"newWindow", true}}, false));
  return Value{};
}

Result<Value> ChromiumObject::StepHistory(int step) {
  JORV_TRY_LET(history, Command("Page.getNavigationHistory", {}, true));
  const QJsonArray entries = history.value("entries").toArray();
  // The app window's blank start page is no page of the user's to go back to (the
  // first navigation may replace it or come after it).
  int first = 0;
  while (first < entries.size() &&
         entries.at(first).toObject().value("url").toString() == QLatin1String(kStartPage))
    ++first;
  const int to = history.value("currentIndex").toInt() + step;
  if (to < first || to >= entries.size()) return Fail("no page to go to in the history");
  LeavePage();
  JORV_TRY(Start("Page.navigateToHistoryEntry",
                 {{"entryId", entries.at(to).toObject().value("id").toInt()}}));
  return Value{};
}

Result<Value> ChromiumObject::Call(std::string_view member, std::span<const Value> args) {
  if (!control_.open()) return control_.RefuseCall(member);
  JORV_TRY(Drain());
  return Serve(MemberAccess::kCall, member, args);
}

// Every request is checked against the member table first: the member allows the access
// and every value has its type. A property is either read (kGet) or written (kSet).
Result<Value> ChromiumObject::Serve(MemberAccess access, std::string_view name,
                                    std::span<const Value> values) {
  JORV_TRY_LET(found, platform::CheckBrowserRequest(access, name, values));
  const bool get = access == MemberAccess::kGet;
  const bool on = !get && !values.empty() && platform::ReadBoolean(values.front()).value_or(false);
  const auto done = [](const Status& status) -> Result<Value> {
    JORV_TRY(status);
    return Value{};
  };
  const auto command = [this](const char* method) -> Result<Value> {
    JORV_TRY(Command(method, {}, true));
    return Value{};
  };
  switch (found->id) {
    case Id::kFullScreen:
      // The window manager may have ended the mode (or begun it) on its own: the shown
      // window says what it is.
      if (get && visible_ && x_window_)
        full_screen_ = WindowFullScreen(static_cast<std::uint32_t>(*x_window_));
      if (get) return Value{full_screen_};
      return done(SetWindow(visible_, on));
    case Id::kVisible:
      if (get) return Value{visible_};
      return done(SetWindow(on, full_screen_));
    // Chromium's app window has no toolbar, status bar or menu bar: the value is kept.
    case Id::kToolbar:
      if (get) return Value{toolbar_};
      toolbar_ = on;
      return Value{};
    case Id::kStatusBar:
      if (get) return Value{status_bar_};
      status_bar_ = on;
      return Value{};
    case Id::kMenuBar:
      if (get) return Value{menu_bar_};
      menu_bar_ = on;
      return Value{};
    case Id::kHwnd:
      if (!x_window_) return Fail("Chromium's window is not on an X display");
      return Value{*x_window_};
    case Id::kLocationURL:
      return Value{location_};
    case Id::kStatusText:
      return Value{status_};
    case Id::kOleServerBusyTimeout:
      // Every call is bounded by call_timeout already: the value is kept, nothing more.
      busy_timeout_ = std::get<std::int16_t>(values.front());
      return Value{};
    case Id::kGoHome:
      return Navigate(home_page_);
    case Id::kStop:
      return command("Page.stopLoading");
    case Id::kGoBack:
      return StepHistory(-1);
    case Id::kGoForward:
      return StepHistory(+1);
    case Id::kRefresh2:
      return command("Page.reload");
    case Id::kNavigate:
      return Navigate(std::get<std::string>(values.front()));
    case Id::kShowFavorites:
      return ShowBookmarks();
    case Id::kQuit: {
      auto closed = Command("Browser.close", {}, false);
      // Chromium may close its end before it answers.
      if (!closed && control_.state() != State::kGone) return control_.QuitFailed(closed.error());
      control_.Quit();
      return Value{};
    }
  }
  return Fail(std::string(name) + ": not served");
}

Status ChromiumObject::EvaluateInPage(const std::string& expression) {
  return Start("Runtime.evaluate", {{"expression", QString::fromStdString(expression)}});
}

}  // namespace jorv::chromium
