// The member server: the mirror of what the palette was told, kept on the channel
// thread, and the requests applied and answered on the window. See automation_server.h.
#include <cstdio>
#include <mutex>
#include <optional>

#include "automation_server.h"
#include "browser_window.h"
#include "platform/browser_members.h"
#include "server_answers.h"
#include "test_members.h"

namespace webshell {

using channel::Answer;
using channel::Op;
using channel::Request;
using platform::BrowserMember;
using platform::Error;
using platform::Value;

namespace {

platform::MemberAccess AccessOf(Op op) {
  switch (op) {
    case Op::kGet:
      return platform::MemberAccess::kGet;
    case Op::kSet:
      return platform::MemberAccess::kSet;
    case Op::kCall:
      return platform::MemberAccess::kCall;
  }
  return platform::MemberAccess::kGet;
}

}  // namespace

std::optional<Answer> AutomationServer::ServeHere(const Request& request, channel::Bytes& out,
                                                  ToApply& apply) {
  // A test member is served on the window.
  if (test_hooks_ && FindTestMember(request)) return std::nullopt;
  const platform::MemberAccess access = AccessOf(request.op);
  auto found = platform::CheckBrowserRequest(access, request.member, request.args);
  if (!found) return Failed(found.error().message);
  const BrowserMember& member = **found;
  // Showing the window and its full-screen mode are on the display server before their
  // answer: what the palette does next (raising its own windows) must come after them.
  if (access == platform::MemberAccess::kSet &&
      (member.id == Id::kVisible || member.id == Id::kFullScreen))
    return std::nullopt;

  std::lock_guard lock(mutex_);
  if (access == platform::MemberAccess::kGet) {
    auto told = told_.find(member.id);
    if (told == told_.end()) return std::nullopt;  // read from the window itself
    return Ok(told->second);
  }
  if (!turned_ && Clock::now() - turn_asked_ > std::chrono::milliseconds(channel::kSilenceLimitMs))
    return Failed(std::string(member.name) + ": the browser's window has not run for " +
                  std::to_string(channel::kSilenceLimitMs) + " ms");
  if ((member.id == Id::kGoBack && !can_go_back_) ||
      (member.id == Id::kGoForward && !can_go_forward_))
    return Failed(platform::NoPageThatWay(member.id).message);

  const std::uint64_t number = ++issued_;
  // What the palette reads from now on, before the window has applied the request.
  // Pushed ahead of the answer, in the same write.
  const auto tell = [&](Id id, Value now) {
    set_by_[id] = number;
    if (told_[id] == now) return;
    told_[id] = now;
    const channel::Bytes push =
        channel::EncodePush({std::string(platform::Member(id).name), std::move(now)});
    out.insert(out.end(), push.begin(), push.end());
  };
  switch (member.id) {
    case Id::kToolbar:
    case Id::kStatusBar:
    case Id::kMenuBar:
      tell(member.id, platform::ReadBoolean(request.args.front()).value_or(false));
      break;
    case Id::kGoHome:
    case Id::kGoBack:
    case Id::kGoForward:
    case Id::kRefresh2:
    case Id::kNavigate:
      // Whatever the status said belonged to the page being left (a hovered link).
      tell(Id::kStatusText, std::string());
      break;
    case Id::kFullScreen:  // served on the window before the answer
    case Id::kVisible:
    case Id::kHwnd:  // read-only: only a get reaches these
    case Id::kLocationURL:
    case Id::kStatusText:
    case Id::kOleServerBusyTimeout:
    case Id::kStop:
    case Id::kQuit:
    case Id::kShowFavorites:
      break;
  }
  if (member.id != Id::kQuit) apply = {&member, access, number};
  return Ok();
}

void AutomationServer::Apply(ToApply apply, const std::vector<Value>& args) {
  const Answer done = Serve(*apply.member, apply.access, args);
  if (!done.ok())
    std::fprintf(stderr, "webshell: %s\n", std::get<Error>(done.outcome).message.c_str());
  {
    std::lock_guard lock(mutex_);
    applied_ = apply.number;
  }
  Publish();
}

void AutomationServer::ServeOnWindow(const Request& request) {
  Answer answer = Dispatch(request);
  answer.sequence = request.sequence;
  const auto reply = [this, answer] {
    if (detached_) return;
    Publish();  // what the request changed reaches the palette before its answer
    if (!Send(channel::EncodeAnswer(answer))) return Detach();
    on_window_ = false;
    Wake();
  };
  // A set of the mode is answered once the window manager has taken it: the palette
  // maximises the window right after leaving full screen, and a window manager that
  // still holds it full screen would refuse or lose that.
  if (request.op == Op::kSet && answer.ok() &&
      Is(request.member, platform::Member(Id::kFullScreen).name))
    window_.whenModeTaken(reply);
  else
    reply();
}

void AutomationServer::Turn() {
  turned_ = true;
  Publish();
}

void AutomationServer::Publish() {
  // Read on this thread, which owns the window; compared and sent under the lock.
  std::vector<std::pair<Id, Value>> now;
  for (const BrowserMember& m : platform::kBrowserMembers) {
    if (!m.pushed) continue;
    // The handle only once the native window exists: reading it here must not make one.
    if (m.id == Id::kHwnd && window_.internalWinId() == 0) continue;
    now.emplace_back(m.id, Read(m.id));
  }
  const bool back = window_.canGoBack();
  const bool forward = window_.canGoForward();
  bool broke = false;
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    can_go_back_ = back;
    can_go_forward_ = forward;
    for (auto& [id, value] : now) {
      // A set the window has yet to apply: the palette keeps the value it set.
      if (auto by = set_by_.find(id); by != set_by_.end() && by->second > applied_) continue;
      auto told = told_.find(id);
      if (told != told_.end() && told->second == value) continue;
      if (!SendLocked(channel::EncodePush({std::string(platform::Member(id).name), value}))) {
        broke = true;
        break;
      }
      told_[id] = std::move(value);
    }
  }
  if (broke) Detach();
}

Answer AutomationServer::Dispatch(const Request& request) {
  const std::string& name = request.member;
  const auto& args = request.args;

  if (test_hooks_) {
    if (const TestMember* test = FindTestMember(request)) return test->serve(window_, *this, args);
  }
  const platform::MemberAccess access = AccessOf(request.op);
  auto found = platform::CheckBrowserRequest(access, name, args);
  if (!found) return Failed(found.error().message);
  return Serve(**found, access, args);
}

// The request has been checked against the member table: the member allows the access,
// and every value has its type. A property is either read (kGet) or written (kSet).
Answer AutomationServer::Serve(const BrowserMember& member, platform::MemberAccess access,
                               const std::vector<Value>& values) {
  if (access == platform::MemberAccess::kGet) return Ok(Read(member.id));
  const bool on = !values.empty() && platform::ReadBoolean(values.front()).value_or(false);
  switch (member.id) {
    case Id::kFullScreen:
      window_.setFullScreen(on);
      return Ok();
    case Id::kToolbar:
      window_.setToolbarOn(on);
      return Ok();
    case Id::kStatusBar:
      window_.setStatusBarOn(on);
      return Ok();
    case Id::kMenuBar:
      window_.setMenuBarOn(on);
      return Ok();
    case Id::kVisible:
      window_.setShown(on);
      return Ok();
    case Id::kHwnd:
    case Id::kLocationURL:
    case Id::kStatusText:
      break;  // read-only: only a get reaches these
    case Id::kOleServerBusyTimeout:
      // Every request is answered at once, so there is nothing for the browser to wait
      // on: the value is kept and changes nothing.
      busy_timeout_ = std::get<std::int16_t>(values.front());
      return Ok();
    case Id::kGoHome:
      window_.goHome();
      return Ok();
    case Id::kStop:
      window_.stop();
      return Ok();
    case Id::kGoBack:
      if (!window_.goBack()) return Failed(platform::NoPageThatWay(member.id).message);
      return Ok();
    case Id::kGoForward:
      if (!window_.goForward()) return Failed(platform::NoPageThatWay(member.id).message);
      return Ok();
    case Id::kRefresh2:
      window_.reload();
      return Ok();
    case Id::kNavigate:
      window_.navigate(QString::fromStdString(std::get<std::string>(values.front())));
      return Ok();
    case Id::kQuit:
      return Ok();  // the window closes once the answer is on its way (ServeReceived)
    case Id::kShowFavorites:
      window_.showFavorites();
      return Ok();
  }
  return Failed(std::string(member.name) + ": not served");
}

// What a readable property holds now (the pushes and the gets); a method reads as none.
Value AutomationServer::Read(Id id) const {
  switch (id) {
    case Id::kFullScreen:
      return window_.fullScreen();
    case Id::kToolbar:
      return window_.toolbarOn();
    case Id::kStatusBar:
      return window_.statusBarOn();
    case Id::kMenuBar:
      return window_.menuBarOn();
    case Id::kVisible:
      return window_.isVisible();
    case Id::kHwnd:
      return static_cast<std::int32_t>(window_.winId());
    case Id::kLocationURL:
      return Text(window_.location());
    case Id::kStatusText:
      return Text(window_.statusText());
    case Id::kOleServerBusyTimeout:  // write-only
    case Id::kGoHome:                // methods
    case Id::kStop:
    case Id::kGoBack:
    case Id::kGoForward:
    case Id::kRefresh2:
    case Id::kNavigate:
    case Id::kQuit:
    case Id::kShowFavorites:
      return Value{};
  }
  return Value{};
}

}  // namespace webshell
