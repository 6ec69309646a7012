// The palette's full-screen toggle as the user sees it, timed from outside the program on
// the current X desktop. It starts jorv in a private home (no splash; the browser class
// by --chromium), clicks the browser's launch button, waits for the browser full screen
// and then clicks the toggle button ("v" / "^") again and again with XTest. For each click:
//
//   mode    the click to the browser's window in the new mode as the window manager holds
//           it: _NET_WM_STATE with FULLSCREEN and the client window covering the screen,
//           or without FULLSCREEN and smaller than the screen; watched as X events;
//   active  the click to _NET_ACTIVE_WINDOW naming the browser's window (into full screen);
//   busy    the click to the busy pointer going off (the click handler's end, as the
//           cursor the X server shows over the palette changes back; XFixes);
//   stall   the longest wait of a _NET_WM_PING sent to the palette: a second thread keeps
//           one ping outstanding, 2 ms apart, and the palette's user-interface thread
//           answers it whenever its event loop (or a nested one) runs. A ping answered
//           late is a palette that neither repaints nor takes input meanwhile.
//
//   toggle_bench [--chromium] [--rounds N] [--settle MS] [--raw] -- path/to/jorv
// Prints, for each direction, the median and the worst of each figure in milliseconds.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace {

long long NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double Ms(long long ns) {
  return static_cast<double>(ns) / 1e6;
}

std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

bool HasState(Display* d, Window w, const char* state) {
  const Atom wanted = XInternAtom(d, state, False);
  for (unsigned long atom : Property(d, w, "_NET_WM_STATE", XA_ATOM))
    if (atom == wanted) return true;
  return false;
}

bool Viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

struct Place {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
};

Place PlaceOf(Display* d, Window w) {
  Place p;
  Window root, child;
  int x, y;
  unsigned border, depth;
  if (!XGetGeometry(d, w, &root, &x, &y, &p.width, &p.height, &border, &depth)) return {};
  XTranslateCoordinates(d, w, root, 0, 0, &p.x, &p.y, &child);
  return p;
}

// The first client the window manager lists that passes the test.
template <typename Test>
Window Client(Display* d, Test test) {
  for (unsigned long w : Property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW))
    if (test(static_cast<Window>(w))) return static_cast<Window>(w);
  return 0;
}

bool Named(Display* d, Window w, const char* wanted) {
  char* name = nullptr;
  const bool ok = XFetchName(d, w, &name) && name && std::strcmp(name, wanted) == 0;
  if (name) XFree(name);
  return ok;
}

bool OfClass(Display* d, Window w, const char* wanted) {
  XClassHint hint{};
  if (!XGetClassHint(d, w, &hint)) return false;
  const bool ok = (hint.res_class && strcasecmp(hint.res_class, wanted) == 0) ||
                  (hint.res_name && strcasecmp(hint.res_name, wanted) == 0);
  XFree(hint.res_name);
  XFree(hint.res_class);
  return ok;
}

void Drain(Display* d) {
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }
}

// Waits on the connection for up to ms, handing each event to on_event.
template <typename OnEvent>
void Pump(Display* d, int ms, OnEvent on_event) {
  if (!XPending(d)) {
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, ms);
  }
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    on_event(e);
  }
}

// Sends _NET_WM_PING to a window, one at a time, on a connection of its own; keeps
// when each was sent and answered.
class Pinger {
 public:
  struct Ping {
    long long sent = 0, answered = 0;
  };

  explicit Pinger(Window target) : target_(target) {}
  ~Pinger() { Stop(); }

  bool Start() {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return false;
    // The toolkit answers on the root window, to those that watch its structure (and to
    // the window manager, which redirects its substructure).
    XSelectInput(d_, DefaultRootWindow(d_), StructureNotifyMask);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    XCloseDisplay(d_);
  }

  std::vector<Ping> Pings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pings_;
  }

 private:
  void Run() {
    const Atom protocols = XInternAtom(d_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d_, "_NET_WM_PING", False);
    unsigned long serial = 1;
    while (!stop_) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = target_;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(ping);
      e.xclient.data.l[1] = static_cast<long>(++serial);
      e.xclient.data.l[2] = static_cast<long>(target_);
      Ping p;
      p.sent = NowNs();
      XSendEvent(d_, target_, False, NoEventMask, &e);
      XFlush(d_);
      bool answered = false;
      while (!answered && !stop_) {
        Pump(d_, 5, [&](const XEvent& reply) {
          if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
              static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
              static_cast<unsigned long>(reply.xclient.data.l[1]) == serial)
            answered = true;
        });
      }
      if (!answered) break;
      p.answered = NowNs();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        pings_.push_back(p);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  Window target_;
  Display* d_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Ping> pings_;
};

// The longest a ping answered after `from` and by `to` waited, counted from `from` for a
// ping sent before it.
double StallMs(const std::vector<Pinger::Ping>& pings, long long from, long long to) {
  long long worst = 0;
  for (const auto& p : pings)
    if (p.answered > from && p.answered <= to)
      worst = std::max(worst, p.answered - std::max(p.sent, from));
  return Ms(worst);
}

struct Click {
  bool into_full = false;
  double mode = -1, active = -1, busy = -1, stall = -1;
  bool held = true;  // still in the mode at the end of the settle
};

void Summary(const char* label, std::vector<Click> clicks, bool into_full) {
  auto figure = [&](double Click::*field, const char* name) {
    std::vector<double> v;
    for (const auto& c : clicks)
      if (c.into_full == into_full && c.*field >= 0) v.push_back(c.*field);
    if (v.empty()) {
      std::printf("  %-7s n 0\n", name);
      return;
    }
    std::sort(v.begin(), v.end());
    std::printf("  %-7s median %8.1f ms  worst %8.1f ms  (n %zu)\n", name, v[(v.size() - 1) / 2],
                v.back(), v.size());
  };
  int missed = 0, lost = 0;
  for (const auto& c : clicks)
    if (c.into_full == into_full) {
      missed += c.mode < 0;
      lost += !c.held;
    }
  std::printf("%s%s\n", label, into_full ? "into full screen" : "out of full screen");
  figure(&Click::mode, "mode");
  if (into_full) figure(&Click::active, "active");
  figure(&Click::busy, "busy");
  figure(&Click::stall, "stall");
  if (missed || lost) std::printf("  mode never reached %d, not held %d\n", missed, lost);
}

}  // namespace

int main(int argc, char** argv) {
  bool chromium = false, raw = false;
  int rounds = 15, settle_ms = 800;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--chromium"))
      chromium = true;
    else if (!std::strcmp(argv[i], "--raw"))
      raw = true;
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
      settle_ms = std::atoi(argv[++i]);
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr,
                 "usage: toggle_bench [--chromium] [--rounds N] [--settle MS] [--raw] "
                 "-- jorv\n");
    return 2;
  }
  char** program = argv + i + 1;

  Display* d = XOpenDisplay(nullptr);
  int xfixes_event = 0, xfixes_error = 0, xtest_a, xtest_b, xtest_c, xtest_d;
  if (!d || !XTestQueryExtension(d, &xtest_a, &xtest_b, &xtest_c, &xtest_d) ||
      !XFixesQueryExtension(d, &xfixes_event, &xfixes_error)) {
    std::fprintf(stderr, "toggle_bench: needs an X display with XTest and XFixes\n");
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  const Place screen = PlaceOf(d, root);

  // A private home, as the desktop scripts make one.
  char home_template[] = "/tmp/toggle-bench.XXXXXX";
  const std::string home = mkdtemp(home_template);
  for (const char* sub : {"/runtime", "/config", "/config/JORV", "/data", "/cache", "/home"})
    mkdir((home + sub).c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("HOME", (home + "/home").c_str(), 1);
  if (FILE* f = std::fopen((home + "/config/JORV/settings.ini").c_str(), "w")) {
    std::fprintf(f, "[JORV/Options]\nShowSplash=0\n%s", chromium ? "Browser=Chromium\n" : "");
    std::fclose(f);
  }

  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execv(program[0], program);
    _exit(127);
  }
  setpgid(pid, pid);
  auto end = [&](int code) {
    kill(-pid, SIGTERM);
    usleep(300000);
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string rm = "rm -rf '" + home + "'";
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home.c_str());
    return code;
  };
  auto wait_for = [&](int ms, auto test) {
    const long long until = NowNs() + ms * 1000000LL;
    while (NowNs() < until) {
      if (test()) return true;
      usleep(5000);
    }
    return false;
  };

  Window palette = 0;
  if (!wait_for(20000, [&] {
        palette = Client(d, [&](Window w) { return Named(d, w, "    JORV") && Viewable(d, w); });
        return palette != 0;
      })) {
    std::fprintf(stderr, "toggle_bench: no palette\n");
    return end(1);
  }
  usleep(1000000);  // settled, as a user would be before clicking
  const Place at = PlaceOf(d, palette);
  // At the smallest size: the launch button is the eighth of the toolbar's 24-pixel
  // buttons, the toggle the middle one of the three small ones at the top right.
  XTestFakeMotionEvent(d, -1, at.x + 7 * 24 + 12, at.y + 11, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
  const char* browser_class = chromium ? "chromium" : "webshell";
  Window browser = 0;
  auto full_screen = [&] {
    const Place p = PlaceOf(d, browser);
    return HasState(d, browser, "_NET_WM_STATE_FULLSCREEN") && p.x == screen.x && p.y == screen.y &&
           p.width == screen.width && p.height == screen.height;
  };
  auto normal = [&] {
    const Place p = PlaceOf(d, browser);
    return !HasState(d, browser, "_NET_WM_STATE_FULLSCREEN") && p.width > 0 &&
           (p.width < screen.width || p.height < screen.height);
  };
  if (!wait_for(30000, [&] {
        browser =
            Client(d, [&](Window w) { return OfClass(d, w, browser_class) && Viewable(d, w); });
        return browser != 0 && full_screen();
      })) {
    std::fprintf(stderr, "toggle_bench: the browser never came full screen\n");
    return end(1);
  }
  usleep(2000000);  // the home page loaded

  XSelectInput(d, root, PropertyChangeMask);
  XSelectInput(d, browser, PropertyChangeMask | StructureNotifyMask);
  XFixesSelectCursorInput(d, root, XFixesDisplayCursorNotifyMask);
  const Atom active_atom = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  const int toggle_x = at.x + 220, toggle_y = at.y + 6;
  XTestFakeMotionEvent(d, -1, toggle_x, toggle_y, CurrentTime);
  XSync(d, False);
  usleep(300000);
  Drain(d);

  Pinger pinger(palette);
  if (!pinger.Start()) return end(1);
  usleep(500000);
  const long long idle_from = NowNs();
  usleep(500000);
  const double idle_stall = StallMs(pinger.Pings(), idle_from, NowNs());

  std::vector<Click> clicks;
  for (int n = 0; n < 2 * rounds; ++n) {
    Click c;
    c.into_full = !full_screen();
    Drain(d);
    const long long t0 = NowNs();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    long long last_cursor = 0, reached = 0;
    const long long give_up = t0 + 6000000000LL;
    auto in_mode = [&] { return c.into_full ? full_screen() : normal(); };
    auto watch = [&](const XEvent& e) {
      const long long now = NowNs();
      if (e.type == xfixes_event + XFixesCursorNotify) last_cursor = now;
      if (c.into_full && c.active < 0 && e.type == PropertyNotify && e.xproperty.window == root &&
          e.xproperty.atom == active_atom) {
        const auto active = Property(d, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (!active.empty() && active[0] == browser) c.active = Ms(now - t0);
      }
    };
    while (!reached && NowNs() < give_up) {
      Pump(d, 1, watch);
      if (in_mode()) reached = NowNs();
    }
    if (reached) c.mode = Ms(reached - t0);
    const long long settled = NowNs() + settle_ms * 1000000LL;
    while (NowNs() < settled)
      Pump(d, 5, watch);
    c.held = in_mode();
    if (last_cursor) c.busy = Ms(last_cursor - t0);
    c.stall = StallMs(pinger.Pings(), t0, NowNs());
    if (raw)
      std::printf("%s mode %.1f active %.1f busy %.1f stall %.1f%s\n",
                  c.into_full ? "into" : "out ", c.mode, c.active, c.busy, c.stall,
                  c.held ? "" : " (not held)");
    clicks.push_back(c);
  }
  pinger.Stop();

  std::printf(
      "toggle_bench: %s, %d rounds, settle %d ms, screen %ux%u; %zu pings, the longest "
      "wait of those in a quiet second before the clicks %.1f ms\n",
      browser_class, rounds, settle_ms, screen.width, screen.height, pinger.Pings().size(),
      idle_stall);
  Summary("", clicks, true);
  Summary("", clicks, false);
  return end(0);
}
