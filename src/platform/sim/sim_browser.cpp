#include "platform/sim/sim_browser.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/sim/sim_desktop.h"
#include "platform/text.h"

namespace jorv::sim {

using platform::Result;
using platform::Status;
using platform::Value;

namespace {

platform::Error TypeMismatch(std::string_view member) {
  return platform::Fail(std::string(member) + ": type mismatch");
}

// The boolean forms a property accepts.
std::optional<bool> AsBoolean(const Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<std::int16_t>(&value)) {
    if (*i == -1) return true;
    if (*i == 0) return false;
    return std::nullopt;
  }
  if (const auto* s = std::get_if<std::string>(&value)) {
    if (*s == "True" || *s == "-1") return true;
    if (*s == "False" || *s == "0") return false;
  }
  return std::nullopt;
}

}  // namespace

std::string BrowserCall::Describe() const {
  std::string text;
  switch (op) {
    case Op::kGet:
      text = "get " + member;
      break;
    case Op::kSet:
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
  const platform::Rect place{0, 0, desktop.ScreenWidth() * 3 / 4, desktop.ScreenHeight() * 3 / 4};
  hwnd_ = desktop.CreateForeignWindow("browser", place, false);
  desktop.SetForeignKeyHandler(hwnd_, [this](const std::string& keys) { OnKeys(keys); });
}

SimBrowser::~SimBrowser() {
  Detach();
}

void SimBrowser::Detach() {
  if (desktop_ && desktop_->Exists(hwnd_)) desktop_->DestroyForeignWindow(hwnd_);
  desktop_ = nullptr;
}

bool SimBrowser::WindowVisible() const {
  return desktop_ && desktop_->IsVisible(hwnd_);
}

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
  if (platform::LowerAscii(keys) == "%a" && menu_bar_shown_) ++favourites_opened_;
}

void SimBrowser::FailMember(const std::string& member, FailMode mode) {
  failures_[platform::LowerAscii(member)] = mode;
}

Status SimBrowser::Check(std::string_view member) {
  if (exited_ || !desktop_) return platform::Fail("the browser has gone");
  if (frozen_) return platform::Fail(std::string(member) + ": no answer in time");
  auto it = failures_.find(platform::LowerAscii(member));
  if (it != failures_.end()) {
    if (it->second == FailMode::kOnce) failures_.erase(it);
    return platform::Fail(std::string(member) + ": failed (told to)");
  }
  return {};
}

Result<Value> SimBrowser::Get(std::string_view member) {
  BrowserCall call{BrowserCall::Op::kGet, std::string(member), {}, false};
  Result<Value> result = platform::Fail("");
  if (Status status = Check(member); !status)
    result = status.error();
  else
    result = GetMember(platform::LowerAscii(member));
  call.ok = result.ok();
  log_.push_back(std::move(call));
  return result;
}

Status SimBrowser::Set(std::string_view member, const Value& value) {
  BrowserCall call{BrowserCall::Op::kSet, std::string(member), {value}, false};
  Status status = Check(member);
  if (status) status = SetMember(platform::LowerAscii(member), value);
  call.ok = status.ok();
  log_.push_back(std::move(call));
  return status;
}

Result<Value> SimBrowser::Call(std::string_view member, std::span<const Value> args) {
  BrowserCall call{BrowserCall::Op::kCall, std::string(member), {args.begin(), args.end()}, false};
  Result<Value> result = platform::Fail("");
  if (Status status = Check(member); !status)
    result = status.error();
  else
    result = CallMember(platform::LowerAscii(member), args);
  call.ok = result.ok();
  log_.push_back(std::move(call));
  return result;
}

Result<Value> SimBrowser::GetMember(const std::string& member) {
  if (member == "fullscreen") return Value{full_screen_};
  if (member == "toolbar") return Value{toolbar_};
  if (member == "statusbar") return Value{status_bar_};
  if (member == "menubar") return Value{menu_bar_};
  if (member == "visible") return Value{WindowVisible()};
  if (member == "hwnd") return Value{static_cast<std::int32_t>(hwnd_)};
  if (member == "locationurl") return Value{location_};
  if (member == "statustext") return Value{status_text_};
  if (member == "oleserverbusytimeout")
    return platform::Fail("OleServerBusyTimeout: write-only property");
  return platform::Fail(member + ": unknown property");
}

Status SimBrowser::SetMember(const std::string& member, const Value& value) {
  const bool boolean = member == "fullscreen" || member == "toolbar" || member == "statusbar" ||
                       member == "menubar" || member == "visible";
  if (boolean) {
    const std::optional<bool> on = AsBoolean(value);
    if (!on) return TypeMismatch(member);
    if (member == "fullscreen")
      SetFullScreenMode(*on);
    else if (member == "toolbar")
      SetBar(toolbar_, toolbar_shown_, *on, true);
    else if (member == "statusbar")
      SetBar(status_bar_, status_bar_shown_, *on, false);
    else if (member == "menubar")
      SetBar(menu_bar_, menu_bar_shown_, *on, true);
    else if (*on)
      desktop_->ShowAndActivate(hwnd_);
    else
      desktop_->HideWindow(hwnd_);
    return {};
  }
  if (member == "oleserverbusytimeout") {
    const auto* ms = std::get_if<std::int16_t>(&value);
    if (!ms) return TypeMismatch(member);
    busy_timeout_ = *ms;
    return {};
  }
  if (member == "hwnd" || member == "locationurl" || member == "statustext")
    return platform::Fail(member + ": read-only property");
  return platform::Fail(member + ": unknown property");
}

void SimBrowser::SetFullScreenMode(bool on) {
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

Result<Value> SimBrowser::CallMember(const std::string& member, std::span<const Value> args) {
  const auto no_args = [&]() -> Status {
    if (!args.empty()) return platform::Fail(member + ": takes no arguments");
    return {};
  };
  if (member == "gohome" || member == "stop" || member == "goback" || member == "goforward" ||
      member == "quit") {
    if (Status status = no_args(); !status) return status.error();
    if (member == "gohome") {
      Navigate(home_page_);
    } else if (member == "goback") {
      if (history_index_ <= 0) return platform::Fail("GoBack: no page before this one");
      location_ = history_[static_cast<std::size_t>(--history_index_)];
      Loaded();
    } else if (member == "goforward") {
      if (history_index_ + 1 >= static_cast<int>(history_.size()))
        return platform::Fail("GoForward: no page after this one");
      location_ = history_[static_cast<std::size_t>(++history_index_)];
      Loaded();
    } else if (member == "quit") {
      Exit();
    }
    return Value{};
  }
  if (member == "refresh2") {
    if (args.size() != 1) return platform::Fail("Refresh2: takes one argument");
    if (!std::holds_alternative<std::int16_t>(args[0])) return TypeMismatch(member);
    Loaded();
    return Value{};
  }
  if (member == "navigate") {
    if (args.size() != 1) return platform::Fail("Navigate: takes one argument");
    const auto* url = std::get_if<std::string>(&args[0]);
    if (!url) return TypeMismatch(member);
    Navigate(*url);
    return Value{};
  }
  return platform::Fail(member + ": unknown method");
}

void SimBrowser::Navigate(const std::string& url) {
  // A new page drops the pages ahead of the current one.
  if (history_index_ + 1 < static_cast<int>(history_.size()))
    history_.resize(static_cast<std::size_t>(history_index_) + 1);
  history_.push_back(url);
  history_index_ = static_cast<int>(history_.size()) - 1;
  location_ = url;
  Loaded();
}

void SimBrowser::Loaded() {
  if (!done_text_.empty()) status_text_ = done_text_;
}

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
