// The toolkit's platform for jorv and webshell: X11 (xcb), on an X desktop or on the
// XWayland of a Wayland session. Both steer their own windows and the browser's with X
// calls (the stacking above the browser, full screen, the window's place), none of which
// reach a window the toolkit opened on the Wayland compositor itself.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

namespace jorv::qt {

// Sets QT_QPA_PLATFORM for the application object built next: xcb, whatever the session
// exports, but for the offscreen platform (the tests run there, with no display at all)
// and xcb itself with its options. Unset, the toolkit would pick Wayland by itself in a
// Wayland session. Overriding a platform the session chose is said in one line on stderr,
// in the program's name. True when the program runs on X.
inline bool RunOnX11(const char* program) {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  const auto names = [&chosen](const QByteArray& platform) {
    return chosen == platform || chosen.startsWith(platform + ':');
  };
  if (names("offscreen")) return false;
  if (names("xcb")) return true;
  if (!chosen.isEmpty())
    std::fprintf(stderr,
                 "%s: runs on X11 (xcb) in place of QT_QPA_PLATFORM=%s: it steers its windows "
                 "and the browser's with X calls\n",
                 program, chosen.constData());
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

}  // namespace jorv::qt
