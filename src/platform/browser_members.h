// The browser's automation members, listed once. The program's typed object
// (BrowserObject), the simulated browser, webshell's server and the Chromium object all
// take the names, kinds and value types from this table. Each browser dispatches with a
// switch over BrowserMemberId that names every member (no default), so a member added
// here and not handled by one browser fails that browser's build; BrowserObject's typed
// Set, Get and Call read the access and the type from the table at compile time, so a
// member retyped here is checked the same way at every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/automation.h"
#include "platform/result.h"

namespace jorv::platform {

// The class names the browser is created by: the program's own browser (webshell), and
// the user's Chromium. Both serve every member below.
inline constexpr std::string_view kBrowserClassName = "InternetExplorer.application";
inline constexpr std::string_view kChromiumClassName = "Chromium.application";

enum class BrowserMemberId : std::uint8_t {
  kFullScreen,
  kToolbar,
  kStatusBar,
  kMenuBar,
  kVisible,
  kHwnd,
  kLocationURL,
  kStatusText,
  kOleServerBusyTimeout,
  kGoHome,
  kStop,
  kGoBack,
  kGoForward,
  kRefresh2,
  kNavigate,
  kQuit,
  kShowFavorites,
};

// What a property holds, or a method's one argument (kNone: a method without one).
// A kBoolean is given as True/False, the 16-bit integers -1 and 0, or the texts an
// option is stored as ("True", "-1", "False", "0"), and always read back as a bool.
enum class MemberType : std::uint8_t { kNone, kBoolean, kInt16, kInt32, kText };

// The most bytes a kText value holds. A browser cuts a longer address or status text (a
// page can make either as long as it likes) to this on a character boundary (CutUtf8), so
// what it reports always reaches the palette, which shows the start of it.
inline constexpr std::size_t kMaxText = (std::size_t{1} << 20) - 1024;

// What StatusText says once the process that draws the page has ended (a crash, or the
// system ending it), until the browser is sent to a page again: the palette shows it as
// any status, so it fits the status line whole. The address stays the page's.
inline constexpr const char* kPageCrashedStatus = "The page crashed: press Reload or Home";

enum class MemberAccess : std::uint8_t { kGet, kSet, kCall };

struct BrowserMember {
  BrowserMemberId id;
  std::string_view name;
  bool method;  // called; otherwise a property
  MemberType type;
  bool readable;  // properties: a get is allowed
  bool writable;  // properties: a set is allowed
  // The browser pushes the property's value as it changes, so the palette's end of the
  // channel answers its gets without a round trip.
  bool pushed;
};

inline constexpr BrowserMember kBrowserMembers[] = {
    {BrowserMemberId::kFullScreen, "FullScreen", false, MemberType::kBoolean, true, true, true},
    {BrowserMemberId::kToolbar, "Toolbar", false, MemberType::kBoolean, true, true, true},
    {BrowserMemberId::kStatusBar, "StatusBar", false, MemberType::kBoolean, true, true, true},
    {BrowserMemberId::kMenuBar, "MenuBar", false, MemberType::kBoolean, true, true, true},
    {BrowserMemberId::kVisible, "Visible", false, MemberType::kBoolean, true, true, true},
    {BrowserMemberId::kHwnd, "hwnd", false, MemberType::kInt32, true, false, true},
    {BrowserMemberId::kLocationURL, "LocationURL", false, MemberType::kText, true, false, true},
    {BrowserMemberId::kStatusText, "StatusText", false, MemberType::kText, true, false, true},
    // What the browser does with it is its own affair; the program only sets it.
    {BrowserMemberId::kOleServerBusyTimeout, "OleServerBusyTimeout", false, MemberType::kInt16,
     false, true, false},
    {BrowserMemberId::kGoHome, "GoHome", true, MemberType::kNone, false, false, false},
    {BrowserMemberId::kStop, "Stop", true, MemberType::kNone, false, false, false},
    {BrowserMemberId::kGoBack, "GoBack", true, MemberType::kNone, false, false, false},
    {BrowserMemberId::kGoForward, "GoForward", true, MemberType::kNone, false, false, false},
    {BrowserMemberId::kRefresh2, "Refresh2", true, MemberType::kInt16, false, false, false},
    {BrowserMemberId::kNavigate, "Navigate", true, MemberType::kText, false, false, false},
    {BrowserMemberId::kQuit, "Quit", true, MemberType::kNone, false, false, false},
    // Opens the browser's own favourites (bookmarks) where it keeps them: for a browser
    // whose window has no key that opens them.
    {BrowserMemberId::kShowFavorites, "ShowFavorites", true, MemberType::kNone, false, false,
     false},
};

constexpr const BrowserMember& Member(BrowserMemberId id) {
  return kBrowserMembers[static_cast<std::size_t>(id)];
}

consteval bool TableInIdOrder() {
  for (std::size_t i = 0; i < std::size(kBrowserMembers); ++i)
    if (static_cast<std::size_t>(kBrowserMembers[i].id) != i) return false;
  return true;
}
static_assert(TableInIdOrder(), "kBrowserMembers must list the members in BrowserMemberId order");

// The member of that name, matched without regard to letter case as automation clients
// expect; nullptr for a name the table does not hold.
const BrowserMember* FindBrowserMember(std::string_view name);

// Checks a request against the table: the member exists, allows the access, and is given
// the right number of values of its type. The member on success; otherwise an error that
// names the member and what it expects ("Navigate: type mismatch, expects a text").
Result<const BrowserMember*> CheckBrowserRequest(MemberAccess access, std::string_view name,
                                                 std::span<const Value> values);

// The failure of a history step (kGoBack or kGoForward) with no page that way:
// "GoBack: no page before this one", "GoForward: no page after this one".
Error NoPageThatWay(BrowserMemberId step);

// A boolean property's value in any of the forms it is given in; nullopt for others.
std::optional<bool> ReadBoolean(const Value& value);

// Whether a value read back from the browser has the member's type (a kBoolean reads
// back as a bool).
bool HoldsMemberType(const BrowserMember& member, const Value& value);

}  // namespace jorv::platform
