// The notification area of the task bar: the program's icon there, its tip, and the
// clicks on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/geometry.h"

namespace jorv::platform {

// What the user did to a tray icon.
enum class TrayClick : std::uint8_t {
  kPress,        // the left button went down on it
  kDoubleClick,  // a double click with the left button
  kMenu,         // the right button, or the keyboard's menu key
};

// An icon in the notification area. An icon is known by its owner and id: the owner is
// a control of one of the program's windows, and the icon's clicks are handed on only
// while that control is there.
struct TrayIconForm {
  WindowHandle owner = 0;
  std::uint32_t id = 0;
  // The handle of the picture shown (a window's IconHandle()).
  std::uint32_t picture = 0;
  // Shown when the pointer rests on the icon: 64 8-bit characters at most.
  std::string tip;
  // Runs as an event of the user-interface thread; it may remove the icon.
  std::function<void(TrayClick)> on_click;
};

inline constexpr std::size_t kTrayTipChars = 64;

class Tray {
 public:
  virtual ~Tray() = default;
  // Shows the icon. False when the tray refuses it, or when an icon with that owner and
  // id is already there.
  virtual bool AddIcon(const TrayIconForm& icon) = 0;
  // Takes the icon away. False when there is none with that owner and id.
  virtual bool RemoveIcon(WindowHandle owner, std::uint32_t id) = 0;

  // The tray went away while icons were shown (its program ended, or the desktop's tray
  // was switched off): no icon of the program is seen anywhere now, and clicks on them
  // cannot come. Raised once for each loss, as an event of the user-interface thread;
  // the icons stay added.
  std::function<void()> on_gone;
};

}  // namespace jorv::platform
