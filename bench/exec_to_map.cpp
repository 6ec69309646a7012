// Times a program's start as the user sees it: from just before exec to its first
// top-level window that matches being mapped and viewable (optionally also full screen),
// watched as X events rather than polled. The time of the exec, on the monotonic clock
// in nanoseconds, is passed to the program as JORV_EXEC_NS, so that start-up marks the
// program writes can be set against it. The program runs in a process group of its own;
// it and every process it started are ended afterwards.
//
//   exec_to_map [--class C] [--name N] [--full-screen] [--hold SECONDS] [--timeout SECONDS]
//               -- program [arguments...]
// Prints the milliseconds from exec to the window, or "timeout"; exits 0 when seen.
#include <dirent.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

long long NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Want {
  std::string window_class;
  std::string name;
  bool full_screen = false;
};

bool SameText(const char* a, const std::string& b) {
  return a && strcasecmp(a, b.c_str()) == 0;
}

bool Matches(Display* d, Window w, const Want& want) {
  if (!want.window_class.empty()) {
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint)) return false;
    const bool ok =
        SameText(hint.res_class, want.window_class) || SameText(hint.res_name, want.window_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    if (!ok) return false;
  }
  if (!want.name.empty()) {
    char* name = nullptr;
    if (!XFetchName(d, w, &name) || !name) return false;
    const bool ok = want.name == name;
    XFree(name);
    if (!ok) return false;
  }
  return true;
}

bool FullScreen(Display* d, Window w) {
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) != Success ||
      !data)
    return false;
  bool found = false;
  for (unsigned long i = 0; i < count; ++i)
    if (reinterpret_cast<Atom*>(data)[i] == full) found = true;
  XFree(data);
  return found;
}

bool Viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;  // windows come and go while they are looked at
}

// The process and all its descendants, found through /proc.
std::vector<pid_t> Tree(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* e = readdir(dir)) {
      const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
      if (pid <= 0) continue;
      char path[64];
      snprintf(path, sizeof path, "/proc/%d/stat", pid);
      FILE* f = fopen(path, "r");
      if (!f) continue;
      char buffer[1024];
      const size_t n = fread(buffer, 1, sizeof buffer - 1, f);
      fclose(f);
      buffer[n] = 0;
      const char* close_paren = strrchr(buffer, ')');
      int ppid = 0;
      if (close_paren && sscanf(close_paren + 2, "%*c %d", &ppid) == 1)
        children[ppid].push_back(pid);
    }
    closedir(dir);
  }
  std::vector<pid_t> tree{root};
  for (size_t i = 0; i < tree.size(); ++i)
    for (pid_t c : children[tree[i]])
      tree.push_back(c);
  return tree;
}

void EndTree(pid_t root) {
  for (int round = 0; round < 3; ++round) {
    const std::vector<pid_t> tree = Tree(root);
    for (pid_t p : tree)
      kill(p, SIGKILL);
    usleep(20000);
  }
  waitpid(root, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  Want want;
  double hold = 0, timeout = 30;
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--class" && i + 1 < argc)
      want.window_class = argv[++i];
    else if (arg == "--name" && i + 1 < argc)
      want.name = argv[++i];
    else if (arg == "--full-screen")
      want.full_screen = true;
    else if (arg == "--hold" && i + 1 < argc)
      hold = atof(argv[++i]);
    else if (arg == "--timeout" && i + 1 < argc)
      timeout = atof(argv[++i]);
    else {
      fprintf(stderr, "exec_to_map: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (i + 1 >= argc) {
    fputs("usage: exec_to_map [--class C] [--name N] [--full-screen] [--hold S] -- program...\n",
          stderr);
    return 2;
  }
  char** program = argv + i + 1;

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fputs("exec_to_map: no X display\n", stderr);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  const long long start = NowNs();
  setenv("JORV_EXEC_NS", std::to_string(start).c_str(), 1);
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(program[0], program);
    _exit(127);
  }

  std::set<Window> watched;
  const auto consider = [&](Window w) -> bool {
    return Viewable(d, w) && Matches(d, w, want) && (!want.full_screen || FullScreen(d, w));
  };
  const auto watch = [&](Window w) -> bool {
    if (!watched.insert(w).second) return false;
    XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
    XSync(d, False);
    return consider(w);  // it may have been mapped before the selection took
  };
  long long seen = 0;
  const long long deadline = start + static_cast<long long>(timeout * 1e9);
  const int fd = ConnectionNumber(d);
  while (!seen && NowNs() < deadline) {
    while (!seen && XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      Window w = 0;
      bool created = false;
      if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
        w = e.xcreatewindow.window;
        created = true;
      } else if (e.type == MapNotify) {
        w = e.xmap.window;
      } else if (e.type == PropertyNotify && want.full_screen) {
        w = e.xproperty.window;
      } else if (e.type == ReparentNotify) {
        w = e.xreparent.window;
      }
      if (!w) continue;
      if (created ? watch(w) : (watched.count(w) && consider(w))) seen = NowNs();
    }
    if (seen) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{0, 2000};  // also look again now and then: viewable follows the frame's map
    select(fd + 1, &fds, nullptr, nullptr, &tv);
    for (Window w : watched)
      if (consider(w)) {
        seen = NowNs();
        break;
      }
  }
  if (seen)
    printf("%.1f\n", double(seen - start) / 1e6);
  else
    puts("timeout");
  fflush(stdout);
  if (seen && hold > 0) usleep(static_cast<useconds_t>(hold * 1e6));
  EndTree(child);
  XCloseDisplay(d);
  return seen ? 0 : 1;
}
