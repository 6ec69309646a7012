/*
 * Answers whether a widget's window is full screen by asking the X server over Qt's own xcb
 * connection. The public function first rules out the cases that have no answer, then searches the
 * window's state list, using one helper that turns names into atoms and one that copies properties
 * into vectors. Nothing is cached, so each call waits for fresh replies.
 */
#include "window_manager_state.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace webshell {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 is only_if_exists: an unknown name is created, so XCB_ATOM_NONE here means the request
  // failed.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The 32-bit items of a property (atoms, windows), empty when it is not there.
std::vector<std::uint32_t> Items(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property, xcb_atom_t type) {
  // The length 64 counts 32-bit units, so items past the 64th are not read. A property of another
  // type comes back without a value, giving an empty list.
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, type, 0, 64);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  std::vector<std::uint32_t> items;
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: 12 bytes make 3 items. They are copied because the reply owns
    // the data.
    items.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

}  // namespace

std::optional<bool> WindowManagerFullScreen(const QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // internalWinId() only reads the id, whereas winId() would create a native window as a side
  // effect.
  if (!x11 || !x11->connection() || window.internalWinId() == 0) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  if (Items(connection, screen->root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
          .empty())
    return std::nullopt;
  // A missing or unreadable state list is empty here and so yields false, not nullopt.
  const auto states = Items(connection, static_cast<xcb_window_t>(window.internalWinId()),
                            Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM);
  const xcb_atom_t full_screen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
  return std::find(states.begin(), states.end(), full_screen) != states.end();
}

}  // namespace webshell
