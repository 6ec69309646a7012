// The simulated browser behind "InternetExplorer.application": every member of the
// automation contract, a top-level window of its own on the simulated desktop, a
// history, and a log of every call.
//
// The state (SimBrowser) is shared between the automation object handed to the program
// (SimBrowserObject) and the test, so a test can look at it after the program dropped
// the object.
//
// Members: the table in platform/browser_members.h, which also checks every request
// (unknown members, a get of a method or of a write-only property, a set of a read-only
// one, a wrong argument count or type fail). hwnd is the handle of the browser's window
// on the desktop. GoBack/GoForward fail when there is no page in that direction. Once
// the browser has gone (Quit, closed by the user, or its object dropped while hidden),
// every call fails.
//
// The browser starts hidden, with its toolbar, status bar and menu bar on and shown, not
// in full-screen mode, at no address. Visible True shows and activates its window.
// Alt+A ("%a") typed into its window opens the favourites menu, the menu bar shown or not.
//
// The chrome properties keep the value last set (their gets return it); what the window
// shows follows from them and from the mode, as in webshell:
// - FullScreen on puts the window into the desktop's full-screen mode (the whole screen,
//   no frame; showing it maximised then only shows it) and hides the toolbar, the menu
//   bar and the status bar; off returns the window to its place and shows each bar as
//   its property says;
// - in full-screen mode the status bar stays hidden, and the menu bar or the toolbar
//   shows only when a set turns its property from off to on; a set to off hides it, a
//   set to the value it already holds changes nothing;
// - in the normal window every set shows or hides its bar at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation.h"
#include "platform/browser_members.h"
#include "platform/geometry.h"

namespace jorv::sim {

class SimDesktop;

struct BrowserCall {
  enum class Op { kGet, kSet, kCall };
  Op op = Op::kGet;
  std::string member;
  std::vector<platform::Value> values;  // the value set, or the call's arguments
  bool ok = false;
  // "get LocationURL", "set MenuBar = -1s", "call Refresh2(0s)"; " (failed)" appended.
  std::string Describe() const;
};

class SimBrowser {
 public:
  explicit SimBrowser(SimDesktop& desktop);
  ~SimBrowser();
  SimBrowser(const SimBrowser&) = delete;
  SimBrowser& operator=(const SimBrowser&) = delete;

  platform::Result<platform::Value> Get(std::string_view member);
  platform::Status Set(std::string_view member, const platform::Value& value);
  platform::Result<platform::Value> Call(std::string_view member,
                                         std::span<const platform::Value> args);
  // The program dropped its object: a visible browser stays open, a hidden one exits.
  void ObjectDropped();

  // --- state ---
  // The properties, as set.
  bool FullScreen() const { return full_screen_; }
  bool ToolbarOn() const { return toolbar_; }
  bool StatusBarOn() const { return status_bar_; }
  bool MenuBarOn() const { return menu_bar_; }
  // What the user sees.
  bool FullScreenShown() const;
  bool ToolbarShown() const { return toolbar_shown_; }
  bool StatusBarShown() const { return status_bar_shown_; }
  bool MenuBarShown() const { return menu_bar_shown_; }
  bool WindowVisible() const;
  std::int16_t BusyTimeout() const { return busy_timeout_; }
  platform::WindowHandle Hwnd() const { return hwnd_; }
  const std::string& Location() const { return location_; }
  const std::string& StatusText() const { return status_text_; }
  const std::vector<std::string>& History() const { return history_; }
  int FavouritesOpened() const { return favourites_opened_; }
  const std::vector<std::string>& KeysReceived() const { return keys_; }
  bool Exited() const { return exited_; }
  bool Dropped() const { return dropped_; }

  // --- the log ---
  const std::vector<BrowserCall>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  std::vector<std::string> LogLines() const;
  // The values set to one property, in order (failed sets included).
  std::vector<platform::Value> ValuesSet(std::string_view member) const;
  // How many times a member was called, read or set.
  int CountOf(std::string_view member) const;

  // --- test hooks ---
  // The browser reports this address (the user navigated in it).
  void SetLocation(const std::string& url);
  void SetStatusText(const std::string& text) { status_text_ = text; }
  void SetHomePage(const std::string& url) { home_page_ = url; }
  // The status text each page shows once loaded (GoHome, Navigate, GoBack, GoForward,
  // Refresh2); empty (the default) leaves the status text alone.
  void SetDoneText(const std::string& text) { done_text_ = text; }
  // The browser stops answering: every call from now on fails, as a call that got no
  // answer in time does; its window stays.
  void Freeze() { frozen_ = true; }
  bool Frozen() const { return frozen_; }
  // The user closes the browser: its window goes, every later call fails.
  void CloseByUser() { Exit(); }
  enum class FailMode { kOnce, kAlways };
  // Calls of the member (any op) fail, the next one only or every one.
  void FailMember(const std::string& member, FailMode mode = FailMode::kAlways);
  void ClearFailures() { failures_.clear(); }
  // The desktop goes away: drop the window without touching it later.
  void Detach();

  static constexpr const char* kDefaultHomePage = "http://jorv.home/";

 private:
  platform::Status Check(std::string_view member);
  platform::Result<platform::Value> Request(BrowserCall::Op op, std::string_view member,
                                            std::span<const platform::Value> values);
  platform::Result<platform::Value> Serve(const platform::BrowserMember& member,
                                          platform::MemberAccess access,
                                          std::span<const platform::Value> values);
  void Navigate(const std::string& url);
  void Loaded();
  void Exit();
  void OnKeys(const std::string& keys);
  void SetFullScreenMode(bool on);
  void SetBar(bool& property, bool& shown, bool on, bool shown_in_full_screen);

  SimDesktop* desktop_;
  platform::WindowHandle hwnd_ = 0;
  bool full_screen_ = false;
  bool toolbar_ = true;
  bool status_bar_ = true;
  bool menu_bar_ = true;
  bool toolbar_shown_ = true;
  bool status_bar_shown_ = true;
  bool menu_bar_shown_ = true;
  std::int16_t busy_timeout_ = 0;
  std::string location_;
  std::string status_text_;
  std::string home_page_ = kDefaultHomePage;
  std::string done_text_;
  bool frozen_ = false;
  std::vector<std::string> history_;
  int history_index_ = -1;
  int favourites_opened_ = 0;
  std::vector<std::string> keys_;
  bool exited_ = false;
  bool dropped_ = false;
  std::vector<BrowserCall> log_;
  std::map<std::string, FailMode> failures_;  // lower-cased member
};

// The automation object handed to the program; dropping it tells the browser.
class SimBrowserObject : public platform::AutomationObject {
 public:
  explicit SimBrowserObject(std::shared_ptr<SimBrowser> browser) : browser_(std::move(browser)) {}
  ~SimBrowserObject() override { browser_->ObjectDropped(); }
  platform::Result<platform::Value> Get(std::string_view member) override {
    return browser_->Get(member);
  }
  platform::Status Set(std::string_view member, const platform::Value& value) override {
    return browser_->Set(member, value);
  }
  platform::Result<platform::Value> Call(std::string_view member,
                                         std::span<const platform::Value> args) override {
    return browser_->Call(member, args);
  }

 private:
  std::shared_ptr<SimBrowser> browser_;
};

}  // namespace jorv::sim
