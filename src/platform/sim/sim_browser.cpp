#include "platform/sim/sim_browser.h"

#include <algorithm>
#include <optional>

#include "platform/browser_members.h"
#include "platform/sim/sim_desktop.h"
#include "platform/text.h"
#include "platform/try.h"

namespace jorv::sim {

using platform::BrowserMember;
using platform::BrowserMemberId;
using platform::MemberAccess;
using platform::Result;
using platform::Status;
using platform::Value;

std::string BrowserCall::Describe() const {
  std::string text;
  switch (op) {
    case Op::kGet:
      text = "get " + member;
      break;
    case Op::kSet:
      // Set always supplies one value; the empty test covers a BrowserCall filled in by hand.
      text = "set " + member + " = " + (values.empty() ? "" : platform::Describe(values[0]));
      break;
    case Op::kCall:
      text = "call " + member + "(";
      for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + platform::Describe(values[i]);
      text += ")";
      break;
  }
  if (!ok) text += " (failed)";
  return text;
}

SimBrowser::SimBrowser(SimDesktop& desktop) : desktop_(&desktop) {
  // Multiplying before dividing keeps the fraction: a width of 12000 gives 9000, whereas 3 / 4 on
  // its own would be integer zero.
  const platform::Rect place{0, 0, desktop.ScreenWidth() * 3 / 4, desktop.ScreenHeight() * 3 / 4};
  hwnd_ = desktop.CreateForeignWindow("browser", place, false);
  // The handler holds a raw this, so it must not run once the browser is destroyed; the destructor
  // takes the window down first.
  desktop.SetForeignKeyHandler(hwnd_, [this](const std::string& keys) { OnKeys(keys); });
}

SimBrowser::~SimBrowser() {
  Detach();
}

// Clearing desktop_ makes Check refuse later requests and turns a second Detach, such as the
// destructor's, into a no-op.
void SimBrowser::Detach() {
  if (desktop_ && desktop_->Exists(hwnd_)) desktop_->DestroyForeignWindow(hwnd_);
  desktop_ = nullptr;
}

bool SimBrowser::WindowVisible() const {
  return desktop_ && desktop_->IsVisible(hwnd_);
}

// Safe to repeat, since the window is destroyed only while it exists. The log, history and
// properties stay readable afterwards.
void SimBrowser::Exit() {
  exited_ = true;
  if (desktop_ && desktop_->Exists(hwnd_)) desktop_->DestroyForeignWindow(hwnd_);
}

void SimBrowser::ObjectDropped() {
  dropped_ = true;
  if (!exited_ && !WindowVisible()) Exit();
}

void SimBrowser::OnKeys(const std::string& keys) {
  keys_.push_back(keys);
  if (platform::LowerAscii(keys) == "%a") ++favourites_opened_;
}

void SimBrowser::FailMember(const std::string& member, FailMode mode) {
  failures_[platform::LowerAscii(member)] = mode;
}

Status SimBrowser::Check(std::string_view member) {
  using platform::ErrorKind;
  if (exited_ || !desktop_) return platform::Fail(ErrorKind::kGone, "the browser has gone");
  if (frozen_)
    return platform::Fail(ErrorKind::kTimedOut, std::string(member) + ": no answer in time");
  auto it = failures_.find(platform::LowerAscii(member));
  if (it != failures_.end()) {
    if (it->second == FailMode::kOnce) failures_.erase(it);
    return platform::Fail(std::string(member) + ": failed (told to)");
  }
  return {};
}

Result<Value> SimBrowser::Get(std::string_view member) {
  return Request(BrowserCall::Op::kGet, member, {});
}

Status SimBrowser::Set(std::string_view member, const Value& value) {
  // The value is passed as a span of one; Request copies it into the log entry, so nothing keeps
  // pointing at the caller's value.
  JORV_TRY(Request(BrowserCall::Op::kSet, member, {&value, 1}));
  return {};
}

Result<Value> SimBrowser::Call(std::string_view member, std::span<const Value> args) {
  return Request(BrowserCall::Op::kCall, member, args);
}

Result<Value> SimBrowser::Request(BrowserCall::Op op, std::string_view member,
                                  std::span<const Value> values) {
  BrowserCall call{op, std::string(member), {values.begin(), values.end()}, false};
  const MemberAccess access = op == BrowserCall::Op::kGet   ? MemberAccess::kGet
                              : op == BrowserCall::Op::kSet ? MemberAccess::kSet
                                                            : MemberAccess::kCall;
  // Only a starting value: one of the three branches below replaces it.
  Result<Value> result = platform::Fail("");
  // Check runs before the table test, so a kOnce failure is spent even on a request the table
  // would refuse.
  if (Status status = Check(member); !status)
    result = status.error();
  else if (auto found = platform::CheckBrowserRequest(access, member, values); !found)
    result = found.error();
  else
    result = Serve(**found, access, values);
  call.ok = result.ok();
  // Refused requests are logged too, with ok false, so CountOf and ValuesSet include them.
  log_.push_back(std::move(call));
  return result;
}

// The request has been checked against the member table: the member allows the access,
// and every value has its type. A property is either read (kGet) or written (kSet).
Result<Value> SimBrowser::Serve(const BrowserMember& member, MemberAccess access,
                                std::span<const Value> values) {
  const bool get = access == MemberAccess::kGet;
  const bool on = !get && !values.empty() && platform::ReadBoolean(values.front()).value_or(false);
  switch (member.id) {
    case BrowserMemberId::kFullScreen:
      if (get) {
        // The window manager may have ended the mode (or begun it) on its own.
        const bool now = desktop_->IsFullScreen(hwnd_);
        if (now != full_screen_) SetFullScreenMode(now);
        return Value{full_screen_};
      }
      if (full_screen_ && !on) {
        // Out of full-screen mode by a set, the normal window is maximised, as webshell's.
        SetFullScreenMode(false);
        desktop_->MaximizeForeign(hwnd_);
      } else {
        SetFullScreenMode(on);
      }
      return Value{};
    case BrowserMemberId::kToolbar:
      if (get) return Value{toolbar_};
      SetBar(toolbar_, toolbar_shown_, on, true);
      return Value{};
    case BrowserMemberId::kStatusBar:
      if (get) return Value{status_bar_};
      SetBar(status_bar_, status_bar_shown_, on, false);
      return Value{};
    case BrowserMemberId::kMenuBar:
      if (get) return Value{menu_bar_};
      SetBar(menu_bar_, menu_bar_shown_, on, true);
      return Value{};
    case BrowserMemberId::kVisible:
      if (get) return Value{WindowVisible()};
      if (on)
        desktop_->ShowAndActivate(hwnd_);
      else
        desktop_->HideWindow(hwnd_);
      return Value{};
    case BrowserMemberId::kHwnd:
      return Value{static_cast<std::int32_t>(hwnd_)};
    case BrowserMemberId::kLocationURL:
      return Value{location_};
    case BrowserMemberId::kStatusText:
      return Value{status_text_};
    case BrowserMemberId::kOleServerBusyTimeout:
      busy_timeout_ = std::get<std::int16_t>(values.front());
      return Value{};
    case BrowserMemberId::kGoHome:
      Navigate(home_page_);
      return Value{};
    case BrowserMemberId::kStop:
      return Value{};
    case BrowserMemberId::kGoBack:
      if (history_index_ <= 0) return platform::NoPageThatWay(member.id);
      location_ = history_[static_cast<std::size_t>(--history_index_)];
      Loaded();
      return Value{};
    case BrowserMemberId::kGoForward:
      if (history_index_ + 1 >= static_cast<int>(history_.size()))
        return platform::NoPageThatWay(member.id);
      location_ = history_[static_cast<std::size_t>(++history_index_)];
      Loaded();
      return Value{};
    case BrowserMemberId::kRefresh2:
      Loaded();
      return Value{};
    case BrowserMemberId::kNavigate:
      Navigate(std::get<std::string>(values.front()));
      return Value{};
    case BrowserMemberId::kQuit:
      Exit();
      return Value{};
    case BrowserMemberId::kShowFavorites:
      ++favourites_opened_;
      return Value{};
  }
  return platform::Fail(std::string(member.name) + ": not served");
}

void SimBrowser::SetFullScreenMode(bool on) {
  // Both transitions are worked out before full_screen_ is overwritten. Setting the mode it
  // already has leaves the bars alone.
  const bool entering = on && !full_screen_;
  const bool leaving = !on && full_screen_;
  full_screen_ = on;
  desktop_->SetFullScreen(hwnd_, on);
  if (entering) toolbar_shown_ = status_bar_shown_ = menu_bar_shown_ = false;
  if (leaving) {
    toolbar_shown_ = toolbar_;
    status_bar_shown_ = status_bar_;
    menu_bar_shown_ = menu_bar_;
  }
}

// Example in full-screen mode, with the toolbar on but hidden: setting it on changes nothing,
// while setting it off and then on shows it. The status bar passes false for shown_in_full_screen,
// so only its property changes until the mode ends.
void SimBrowser::SetBar(bool& property, bool& shown, bool on, bool shown_in_full_screen) {
  const bool was_on = property;
  property = on;
  if (!full_screen_)
    shown = on;
  else if (!on)
    shown = false;
  else if (!was_on && shown_in_full_screen)
    shown = true;
}

bool SimBrowser::FullScreenShown() const {
  return desktop_ && desktop_->IsFullScreen(hwnd_);
}

void SimBrowser::Navigate(const std::string& url) {
  // A new page drops the pages ahead of the current one.
  if (history_index_ + 1 < static_cast<int>(history_.size()))
    history_.resize(static_cast<std::size_t>(history_index_) + 1);
  // With pages A, B, C and the index at 0, going to D trims the list to A, then leaves A, D with
  // the index at 1.
  history_.push_back(url);
  history_index_ = static_cast<int>(history_.size()) - 1;
  location_ = url;
  Loaded();
}

void SimBrowser::Loaded() {
  if (!done_text_.empty()) status_text_ = done_text_;
}

// Bypasses Check and the log, so it works on a frozen browser and adds no entry.
void SimBrowser::SetLocation(const std::string& url) {
  Navigate(url);
}

std::vector<std::string> SimBrowser::LogLines() const {
  std::vector<std::string> lines;
  for (const auto& call : log_)
    lines.push_back(call.Describe());
  return lines;
}

std::vector<Value> SimBrowser::ValuesSet(std::string_view member) const {
  std::vector<Value> values;
  const std::string wanted = platform::LowerAscii(member);
  for (const auto& call : log_)
    if (call.op == BrowserCall::Op::kSet && platform::LowerAscii(call.member) == wanted)
      values.push_back(call.values.empty() ? Value{} : call.values[0]);
  return values;
}

int SimBrowser::CountOf(std::string_view member) const {
  const std::string wanted = platform::LowerAscii(member);
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const BrowserCall& call) {
    return platform::LowerAscii(call.member) == wanted;
  }));
}

}  // namespace jorv::sim
