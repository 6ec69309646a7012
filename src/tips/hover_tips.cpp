#include "tips/hover_tips.h"

#include "app/palette_words.h"

namespace jorv::tips {

HoverTips::HoverTips(app::Session& session, PaletteSurface palette)
    : session_(session), palette_(palette) {}

std::string HoverTips::TipTextFor(std::int16_t full_screen_state,
                                  platform::WindowHandle window) const {
  for (const auto& words : app::kPaletteWords) {
    if (words.tip.empty()) continue;
    if (window == palette_.window->GetControl(std::string(words.control)).Handle())
      return std::string(app::TipOf(words, full_screen_state == -1));
  }
  return {};
}

void HoverTips::Timer2_Timer() {
  platform::Desktop& desktop = session_.desktop;
  // Only while the palette is the active window.
  if (desktop.GetActiveWindow() != palette_.window->Handle()) return;
  // The window under the pointer.
  const platform::WindowHandle under = desktop.WindowFromPoint(desktop.GetCursorPos());
  // Still on the window of the last tick: one tip per visit, not a repeated one.
  if (under == LastHoverHwnd) return;
  // A new window: remember it, and tick fast while its tip is handled.
  LastHoverHwnd = under;
  palette_.Timer2->SetInterval(kBusyIntervalMs);
  // The wait lets events run, among them further ticks of this timer, which handle
  // a move onto another window at once. The tip window may be destroyed meanwhile; the
  // next use creates it again.
  const std::string text = TipTextFor(session_.state.FullScreenState, under);
  if (!text.empty()) {
    TipWindowOf().ShowTip(text);
    const std::int64_t until = desktop.NowMs() + kTipShownMs;
    for (std::int64_t now = desktop.NowMs(); now < until; now = desktop.NowMs())
      desktop.WaitProcessingEvents(static_cast<int>(until - now));
  } else if (TipWindowOf().Covers(under)) {
    // The mouse is on the tip: hide it; the next tick, 5 ms on, looks again.
    TipWindowOf().Hide();
    return;
  }
  // The tip goes, and the timer rests until the next visit.
  TipWindowOf().ShowTip("");
  palette_.Timer2->SetInterval(kRestIntervalMs);
}

TipWindow& HoverTips::TipWindowOf() {
  if (!frmHelp) frmHelp = std::make_unique<TipWindow>(session_);
  return *frmHelp;
}

void HoverTips::DestroyTipWindow() {
  frmHelp.reset();
}

}  // namespace jorv::tips
