// The Chromium window's state: shown or minimised, full screen or not, each change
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
  // A full-screen window is brought back to normal before it may be minimised, and a
  // minimised one before it may go full screen. Chromium changes a window's state in
  // its own time: each step waits until the window has taken it.
  const QJsonObject window{{"windowId", window_id_}};
  const auto take = [&](const char* state) -> Status {
    QJsonObject params = window;
    params.insert("bounds", QJsonObject{{"windowState", state}});
    JORV_TRY(Command("Browser.setWindowBounds", params, false));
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
  // Hidden, the window is minimised and, as a hidden window is, left out of the task
  // bar: a user who brought it back from there would find it apart from the palette.
  const auto listed = [&](bool in_task_bar) {
    if (x_window_) SetLeftOutOfTaskBar(static_cast<std::uint32_t>(*x_window_), !in_task_bar);
  };
  if (visible && !visible_) listed(true);
  JORV_TRY(take("normal"));
  // Where the window manager has no iconic state the window would never take it: it
  // stays as it is, in its normal state.
  if (visible ? full_screen : minimises_) JORV_TRY(take(visible ? "fullscreen" : "minimized"));
  if (!visible) listed(false);
  // Out of full-screen mode the shown window is maximised: its normal window. Where the
  // window manager has no such state, the normal window is all there is (i3 tiles it).
  if (visible && !full_screen && visible_ && full_screen_ && maximises_)
    JORV_TRY(take("maximized"));
  // Chromium reports the state before the window manager has it: the palette's
  // ShowWindow right after must find the window as it now is (a window still marked full
  // screen is not maximised). A desktop with no window manager never marks it: the wait
  // ends with the call's time.
  if (visible && x_window_) {
    const auto deadline = Clock::now() + call_timeout_;
    while (WindowFullScreen(static_cast<std::uint32_t>(*x_window_)) != full_screen &&
           Clock::now() < deadline)
      JORV_TRY(Pause(5ms));
  }
  visible_ = visible;
  full_screen_ = full_screen;
  return {};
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
