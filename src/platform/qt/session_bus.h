// The session bus for jorv and webshell. The toolkit's parts that use one (the
// accessibility bridge, the tray, the desktop theme) ask the D-Bus library for it even
// where the session has none, and the library then starts a bus of its own for the
// display ("dbus-launch --autolaunch", which leaves a dbus-daemon behind): a bus nobody
// asked for, that stays after the program has ended.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QtGlobal>

namespace jorv::qt {

// Before the toolkit starts. With no session bus named (DBUS_SESSION_BUS_ADDRESS unset or
// empty) and none at the user's usual place ($XDG_RUNTIME_DIR/bus, where the libraries
// find it by themselves), names the address "disabled:", which no library connects to or
// starts a bus for: the program runs without the bus, as the session does. The browsers
// it starts inherit the address. True when it named it.
inline bool KeepFromStartingASessionBus() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (!runtime.isEmpty() && stat((runtime + "/bus").constData(), &info) == 0 &&
      S_ISSOCK(info.st_mode))
    return false;
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  return true;
}

}  // namespace jorv::qt
