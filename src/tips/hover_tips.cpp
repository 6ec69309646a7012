#include "tips/hover_tips.h"

#include "palette/palette_window.h"
#include "tips/tip_window.h"

namespace jorv::tips {

std::string TipTextFor(palette::PaletteWindow& palette, std::int16_t full_screen_state,
                       platform::WindowHandle window) {
  // In this order; the first control whose window it is gives the tip.
  if (window == palette.Toolbar1().Handle()) return "Toolbar";
  if (window == palette.cmdHelp().Handle()) return "Help";
  if (window == palette.cmdSetup().Handle()) return "Setup options";
  if (window == palette.cmdMin().Handle()) return "Minimize toolbar and browser";
  if (window == palette.cmdMax().Handle())
    return full_screen_state == -1 ? "Normal browser window" : "Fullscreen browser window";
  if (window == palette.cmdExit().Handle()) return "Exit this app";
  if (window == palette.lblStatus().Handle()) return "MSIE status bar";
  if (window == palette.txtLocation().Handle()) return "Current URL";
  return {};
}

}  // namespace jorv::tips

namespace jorv::palette {

void PaletteWindow::Timer2_Timer() {
  platform::Desktop& desktop = program_.desktop;
  // Only while the palette is the active window.
  if (desktop.GetActiveWindow() != window_->Handle()) return;
  // The window under the pointer.
  const platform::WindowHandle under = desktop.WindowFromPoint(desktop.GetCursorPos());
  // Still on the window of the last tick: one tip per visit, not a repeated one.
  if (under == LastHoverHwnd) return;
  // A new window: remember it, and tick fast while its tip is handled.
  LastHoverHwnd = under;
  Timer2().SetInterval(tips::kBusyIntervalMs);
  // The wait lets events run, among them further ticks of this timer, which handle
  // a move onto another window at once. The tip window may be destroyed meanwhile; the
  // next use creates it again.
  const std::string text = tips::TipTextFor(*this, program_.state.FullScreenState, under);
  if (!text.empty()) {
    tips::TipWindowOf(program_).ShowTip(text);
    const std::int64_t until = desktop.NowMs() + tips::kTipShownMs;
    for (std::int64_t now = desktop.NowMs(); now < until; now = desktop.NowMs())
      desktop.WaitProcessingEvents(static_cast<int>(until - now));
  } else if (tips::TipWindowOf(program_).Covers(under)) {
    // The mouse is on the tip: hide it; the next tick, 5 ms on, looks again.
    tips::TipWindowOf(program_).Hide();
    return;
  }
  // The tip goes, and the timer rests until the next visit.
  tips::TipWindowOf(program_).ShowTip("");
  Timer2().SetInterval(tips::kRestIntervalMs);
}

}  // namespace jorv::palette
