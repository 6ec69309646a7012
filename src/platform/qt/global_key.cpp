#include "platform/qt/global_key.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace jorv::qt {

namespace {

Display* D(void* display) {
  return static_cast<Display*>(display);
}

// The error a grab met, read by the handler that is in place while it is made.
int grab_error = 0;
int NoteError(Display*, XErrorEvent* event) {
  grab_error = event->error_code;
  return 0;
}

// Num Lock's modifier bit on this keyboard (Mod2 on nearly every one), 0 when none.
unsigned NumLockMask(Display* d) {
  unsigned mask = 0;
  XModifierKeymap* map = XGetModifierMapping(d);
  if (!map) return 0;
  const KeyCode num_lock = XKeysymToKeycode(d, XK_Num_Lock);
  for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

std::unique_ptr<XGlobalKey> XGlobalKey::Open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  // A key held down repeats as presses alone, without releases in between.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  return std::unique_ptr<XGlobalKey>(new XGlobalKey(display));
}

XGlobalKey::~XGlobalKey() {
  XCloseDisplay(D(display_));
}

int XGlobalKey::Fd() const {
  return ConnectionNumber(D(display_));
}

XGlobalKey::Outcome XGlobalKey::Grab(const std::string& keys) {
  Display* d = D(display_);
  Release();
  unsigned modifiers = 0;
  std::string key;
  for (const char c : keys) {
    if (c == '^')
      modifiers |= ControlMask;
    else if (c == '%')
      modifiers |= Mod1Mask;
    else if (c == '+')
      modifiers |= ShiftMask;
    else
      key += c;
  }
  const KeySym sym = XStringToKeysym(key.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (code == 0) return Outcome::kUnavailable;
  const Window root = DefaultRootWindow(d);
  const unsigned num_lock = NumLockMask(d);
  const unsigned extras[] = {0, LockMask, num_lock, LockMask | num_lock};
  XSync(d, False);
  grab_error = 0;
  XErrorHandler before = XSetErrorHandler(NoteError);
  for (const unsigned extra : extras)
    XGrabKey(d, static_cast<int>(code), modifiers | extra, root, False, GrabModeAsync,
             GrabModeAsync);
  XSync(d, False);
  XSetErrorHandler(before);
  keycode_ = code;
  modifiers_ = modifiers;
  if (grab_error == 0) return Outcome::kGrabbed;
  // Another client grabs it (BadAccess): whatever part of it was had goes again.
  const int error = grab_error;
  Release();
  return error == BadAccess ? Outcome::kTakenByAnother : Outcome::kUnavailable;
}

void XGlobalKey::Release() {
  if (keycode_ == 0) return;
  Display* d = D(display_);
  const unsigned num_lock = NumLockMask(d);
  const unsigned extras[] = {0, LockMask, num_lock, LockMask | num_lock};
  for (const unsigned extra : extras)
    XUngrabKey(d, static_cast<int>(keycode_), modifiers_ | extra, DefaultRootWindow(d));
  XSync(d, False);
  keycode_ = 0;
  down_ = false;
}

int XGlobalKey::TakePresses() {
  Display* d = D(display_);
  int presses = 0;
  while (XPending(d) > 0) {
    XEvent event{};
    XNextEvent(d, &event);
    if (keycode_ == 0 || event.xkey.keycode != keycode_) continue;
    if (event.type == KeyPress) {
      down_ = true;
    } else if (event.type == KeyRelease && down_) {
      down_ = false;
      ++presses;
    }
  }
  return presses;
}

}  // namespace jorv::qt
