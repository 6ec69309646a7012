// The shell's notification area, reached with the NOTIFYICONDATA record.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace jorv::platform {

constexpr std::uint32_t kNimAdd = 0;
constexpr std::uint32_t kNimModify = 1;
constexpr std::uint32_t kNimDelete = 2;
constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;

// Mouse messages as the tray reports them.
constexpr std::int32_t kWmMouseMove = 512;
constexpr std::int32_t kWmLButtonDown = 513;
constexpr std::int32_t kWmLButtonUp = 514;
constexpr std::int32_t kWmLButtonDblClk = 515;
constexpr std::int32_t kWmRButtonDown = 516;
constexpr std::int32_t kWmRButtonUp = 517;
constexpr std::int32_t kWmRButtonDblClk = 518;

// The 8-bit-character NOTIFYICONDATA, 88 bytes when passed: cbSize, hWnd, uID, uFlags,
// uCallbackMessage, hIcon (32 bits each) and a 64-character tip.
// NOLINTBEGIN(readability-identifier-naming): the structure's own field names.
struct NotifyIconData {
  std::uint32_t cbSize = 0;
  WindowHandle hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint32_t hIcon = 0;
  std::string szTip;  // kept as text; converted to 64 8-bit characters for each call
};
// NOLINTEND(readability-identifier-naming)

constexpr std::uint32_t kNotifyIconDataSize = 88;
constexpr std::size_t kTipChars = 64;

// The shell. A mouse event on an added icon reaches the record's window hWnd as a
// mouse move (uCallbackMessage 512) whose x position, in pixels, is the mouse message
// number (513 for a left-button press).
class Tray {
 public:
  virtual ~Tray() = default;
  // NIM_ADD or NIM_DELETE; true when the shell accepted the call.
  virtual bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) = 0;
};

}  // namespace jorv::platform
