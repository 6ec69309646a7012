// The hover tips of the palette: which control gets which tip, how long a tip stays, and
// the tip window while it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/session.h"
#include "platform/geometry.h"
#include "platform/window.h"
#include "tips/tip_window.h"

namespace jorv::tips {

// Time a tip stays on the screen once shown.
inline constexpr int kTipShownMs = 1500;
// Timer2's interval while a tick is handled, and at rest.
inline constexpr int kBusyIntervalMs = 5;
inline constexpr int kRestIntervalMs = 1000;

// What the hover tips need of the palette window: the window, whose controls with a tip
// app::kPaletteWords names, and its tip timer.
// NOLINTBEGIN(readability-identifier-naming): named as the palette's controls.
struct PaletteSurface {
  platform::Window* window = nullptr;
  platform::Timer* Timer2 = nullptr;
};

class HoverTips {
 public:
  HoverTips(app::Session& session, PaletteSurface palette);
  HoverTips(const HoverTips&) = delete;
  HoverTips& operator=(const HoverTips&) = delete;

  // One tick of the tip timer (Timer2).
  void Timer2_Timer();

  // The tip of the palette control whose window is `window`, or the empty text when the
  // window is none of the listed controls. The cmdMax tip follows FullScreenState.
  std::string TipTextFor(std::int16_t full_screen_state, platform::WindowHandle window) const;

  // The tip window, created hidden on first use.
  TipWindow& TipWindowOf();
  // Destroys the tip window when it exists.
  void DestroyTipWindow();

  // The tip window frmHelp while it exists, and the window the pointer was last over.
  std::unique_ptr<TipWindow> frmHelp;
  platform::WindowHandle LastHoverHwnd = 0;

 private:
  app::Session& session_;
  PaletteSurface palette_;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::tips
