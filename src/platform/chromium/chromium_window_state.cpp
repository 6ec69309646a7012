// The Chromium window's state: shown or withdrawn, full screen or not, each change
// awaited until Chromium and the window manager have it.
#include <QJsonObject>
#include <QString>
#include <string>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/x_window.h"
#include "platform/try.h"

namespace jorv::chromium {

using platform::Fail;
using platform::Status;
using Clock = std::chrono::steady_clock;

Status ChromiumObject::ApplyWindowState(bool visible, bool full_screen) {
  // Chromium changes a window's state in its own time: each step waits until the window
  // has taken it.
  const QJsonObject window{{"windowId", window_id_}};
  const auto reached = [&](const char* state) -> Status {
    const auto deadline = Clock::now() + call_timeout_;
    for (;;) {
      JORV_TRY_LET(bounds, Command("Browser.getWindowBounds", window, false));
      if (bounds.value("bounds").toObject().value("windowState").toString() == QLatin1String(state))
        return {};
      if (Clock::now() >= deadline)
        return Fail(std::string("Chromium's window did not become ") + state);
      JORV_TRY(Pause(10ms));
    }
  };
  const auto ask = [&](const char* state) -> Status {
    QJsonObject params = window;
    params.insert("bounds", QJsonObject{{"windowState", state}});
    JORV_TRY(Command("Browser.setWindowBounds", params, false));
    return {};
  };
  // Chromium is told the state its window was mapped in, which it does not read from
  // the window: from its normal window it is asked for that state, from any other (the
  // one it held as the window was withdrawn) for its normal window first. The window
  // has the state already: nothing changes on the screen.
  const auto settle = [&](const char* state) -> Status {
    const auto deadline = Clock::now() + call_timeout_;
    bool asked_normal = false, asked_state = false;
    for (;;) {
      JORV_TRY_LET(bounds, Command("Browser.getWindowBounds", window, false));
      const QString now = bounds.value("bounds").toObject().value("windowState").toString();
      if (now == QLatin1String(state)) return {};
      if (Clock::now() >= deadline)
        return Fail(std::string("Chromium's window did not become ") + state);
      if (now == QLatin1String("normal")) {
        if (!asked_state) JORV_TRY(ask(state));
        asked_state = true;
      } else if (!asked_normal) {
        JORV_TRY(ask("normal"));
        asked_normal = true;
      }
      JORV_TRY(Pause(10ms));
    }
  };
  const auto take = [&](const char* state) -> Status {
    JORV_TRY(ask(state));
    return reached(state);
  };
  const auto done = [&]() -> Status {
    visible_ = visible;
    full_screen_ = full_screen;
    return {};
  };
  // Without a window on X, Chromium's own states alone: a full-screen window is brought
  // back to normal before it may be minimised, and a minimised one before it may go full
  // screen; out of full-screen mode the shown window is maximised, its normal window.
  if (!x_window_) {
    JORV_TRY(take("normal"));
    if (!visible || full_screen) JORV_TRY(take(visible ? "fullscreen" : "minimized"));
    if (visible && !full_screen && visible_ && full_screen_) JORV_TRY(take("maximized"));
    return done();
  }
  const auto x_window = static_cast<std::uint32_t>(*x_window_);
  // Hidden, the window is withdrawn, as webshell's is: off the screen, out of the task
  // bar, the window switcher and a compositor's previews, so that nothing but the palette
  // brings it back. A minimised window would stay in all of these where the window
  // manager composites (it keeps the window mapped).
  if (!visible) {
    WithdrawWindow(x_window);
    const auto deadline = Clock::now() + call_timeout_;
    while (!WindowWithdrawn(x_window)) {
      if (Clock::now() >= deadline) return Fail("Chromium's window was not withdrawn");
      JORV_TRY(Pause(2ms));
    }
    return done();
  }
  // Where the window manager has no maximised state, the normal window is all there is
  // (i3 tiles it).
  const char* shown = full_screen ? "fullscreen" : maximises_ ? "maximized" : "normal";
  if (!visible_) {
    // Mapped again in the state it is to have, so its first frame has it: no frame of a
    // normal window (its title bar) on the way to full screen.
    MapInState(x_window, full_screen);
    JORV_TRY(settle(shown));
  } else {
    // Shown all along: Chromium's own steps, through its normal window.
    JORV_TRY(take("normal"));
    if (full_screen) JORV_TRY(take("fullscreen"));
    if (!full_screen && full_screen_ && maximises_) JORV_TRY(take("maximized"));
  }
  // Chromium reports the state before the window manager has it: the palette's
  // ShowWindow right after must find the window as it now is (a window still marked full
  // screen is not maximised). A desktop with no window manager never marks it: the wait
  // ends with the call's time.
  const auto deadline = Clock::now() + call_timeout_;
  while ((!WindowViewable(x_window) || WindowFullScreen(x_window) != full_screen) &&
         Clock::now() < deadline)
    JORV_TRY(Pause(5ms));
  // Chromium overlooks a pointer that rests where its withdrawn window shows again, until
  // it leaves the window and comes back (a link under it goes unnamed, however it moves
  // there): it is told that the pointer came in.
  if (!visible_) CrossPointerInto(x_window);
  return done();
}

Status ChromiumObject::SetWindow(bool visible, bool full_screen) {
  // A hidden window takes its full-screen state when it is shown.
  if (!visible && !visible_) {
    full_screen_ = full_screen;
    return {};
  }
  return ApplyWindowState(visible, full_screen);
}

}  // namespace jorv::chromium
