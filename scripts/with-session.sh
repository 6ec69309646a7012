#!/usr/bin/env bash
# Runs a command inside a whole desktop session on a private display: the session's window
# manager or shell, its panel, its tray and its compositing, as a user logs in to them.
# with-desktop.sh hands over to it when JORV_DESKTOP names a session:
#   xfce           startxfce4 on Xvfb (xfwm4 compositing, xfce4-panel, its
#                  StatusNotifierItem tray)
#   plasma-x11     startplasma-x11 on Xvfb (kwin_x11 compositing with OpenGL, plasmashell,
#                  its StatusNotifierItem tray)
#   gnome-x11      gnome-shell --x11 on Xvfb, stock: no tray
#   gnome-wayland  gnome-shell --wayland --headless with XWayland, the AppIndicator
#                  extension on (a StatusNotifierItem tray)
#   plasma-wayland kwin_wayland --virtual with XWayland, plasmashell on Wayland (its panel
#                  and its StatusNotifierItem tray, the watcher in kded5)
#   i3             i3 on Xvfb with i3bar and its XEmbed tray
# It waits until the session is up (its shell or panel and its tray on the bus or the
# display) before the command runs, and says so with the session's log if it never comes
# up. Afterwards every process the session started is ended, those that left its process
# group too (Xfce's ssh-agent and gpg-agent, services the bus started): each carries
# JORV_SESSION_TAG in its environment and is found by it. Passes the command's exit code
# on. Usage: JORV_DESKTOP=SESSION with-session.sh COMMAND...
set -uo pipefail

session=${JORV_DESKTOP:?with-session: JORV_DESKTOP names the session}
case "$session" in
  xfce | plasma-x11 | gnome-x11 | gnome-wayland | plasma-wayland | i3) ;;
  *)
    echo "with-session: unknown session '$session'" \
      "(xfce, plasma-x11, gnome-x11, gnome-wayland, plasma-wayland or i3)" >&2
    exit 2
    ;;
esac
here=$(cd "$(dirname "$0")" && pwd)

# Inside kwin_wayland: it runs this once its XWayland is up, with DISPLAY and
# WAYLAND_DISPLAY set. Hands them out and stays until the outer run ends the session.
if [ "${1:-}" = "--inside-kwin" ]; then
  {
    echo "DISPLAY=$DISPLAY"
    echo "WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
    echo "XAUTHORITY=${XAUTHORITY:-}"
  } >"$2/env.part"
  mv "$2/env.part" "$2/env"
  exec sleep infinity
fi

source "$here/private-home.sh" "jorv-$session"
export JORV_SESSION_TAG=$scratch
log=$scratch/session.log
: >"$log"

# The pids of every process that carries this session's tag, this script and its
# subshells aside.
tagged() {
  local file pid
  for file in $(env -u JORV_SESSION_TAG grep -lzxF "JORV_SESSION_TAG=$scratch" \
    /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] || echo "$pid"
  done
}

ending=
cleanup() {
  local rc=$? pids left
  [ -n "$ending" ] && return
  ending=1
  # TERM first, as a logout does, then KILL what is still there after 5 s.
  pids=$(tagged)
  [ -n "$pids" ] && kill -TERM $pids 2>/dev/null
  for _ in $(seq 50); do
    [ -z "$(tagged)" ] && break
    sleep 0.1
  done
  pids=$(tagged)
  [ -n "$pids" ] && kill -KILL $pids 2>/dev/null
  wait 2>/dev/null
  sleep 0.2
  left=$(tagged)
  if [ -n "$left" ]; then
    echo "with-session: $session left processes behind:" >&2
    ps -o pid,ppid,pgid,args -p "$(echo $left | tr ' ' ,)" >&2
  fi
  rm -rf "$scratch"
  exit "$rc"
}
trap cleanup EXIT
trap "exit 130" INT
trap "exit 143" TERM

# fail MESSAGE: the session did not come up; says why, with its log, and ends it.
fail() {
  echo "with-session: $session: $1" >&2
  echo "--- its log ($log):" >&2
  tail -n 80 "$log" >&2
  exit 1
}

# waits SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or fails with WHAT.
waits() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "$what did not come up within $seconds s"
}

on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# A StatusNotifierItem tray: the watcher on the bus and a host registered with it.
sni_tray() {
  on_bus org.kde.StatusNotifierWatcher &&
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
      /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
      string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered \
      2>/dev/null | grep -q 'boolean true'
}
window_named() { xwininfo -root -tree 2>/dev/null | grep -qF "$1"; }
# An XEmbed tray: a window of the display owns the tray's selection (no X tool here reads
# a selection's owner: libX11 through ctypes does).
xembed_tray() {
  /usr/bin/python3 -c '
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)'
}
# Space the panel keeps for itself: the work area is smaller than the screen.
panel_strut() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | cut -d, -f1-4 | tr -d ' ')
  [ -n "$area" ] && [ "$area" != "0,0,1280,1024" ]
}

# GNOME Shell opens on its overview, as after a login; the user's first step leaves it.
# Waits (up to 10 s) for it to open, then leaves it over the shell's own D-Bus property.
overview() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null
}
leave_overview() {
  local closed=0
  for _ in $(seq 100); do overview | grep -q true && break; sleep 0.1; done
  for _ in $(seq 100); do
    if overview | grep -q false; then
      closed=$((closed + 1))
      ((closed >= 10)) && return 0
    else
      closed=0
      gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive \
        '<false>' >/dev/null 2>&1
    fi
    sleep 0.1
  done
  fail "gnome-shell's overview did not close"
}

# screenshot_command SCRIPT: a command that pictures the whole screen into the file it is
# given, for the tests (JORV_SCREENSHOT), where X's root window holds no picture.
screenshot_command() {
  printf '#!/bin/sh\n%s\n' "$1" >"$scratch/screenshot"
  chmod +x "$scratch/screenshot"
  export JORV_SCREENSHOT=$scratch/screenshot
}

# A private session bus, with this script's environment for the services it starts.
start_session_bus() {
  local address
  address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$scratch/bus.pid")
  [ -n "$address" ] || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS=$address
}
# GNOME Shell wants a system bus (logind, accounts): a private bus serves, with nothing on it.
start_system_bus() {
  dbus-daemon --session --fork --address="unix:path=$scratch/system_bus" \
    --print-pid=3 3>"$scratch/system-bus.pid" >/dev/null || fail "no system bus"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$scratch/system_bus
}
bus_environment() {
  dbus-update-activation-environment "$@" >/dev/null 2>&1
}

# Xvfb on a display number of this script's own range (-displayfd can hand out :0, and
# the Wayland sessions' XWayland takes the first free number): one whose lock file and
# socket are free, the next one when another server took it first.
start_xvfb() {
  local n
  for n in $(shuf -i 200-899 -n 40); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    local xvfb=$!
    export DISPLAY=:$n
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    kill "$xvfb" 2>/dev/null
    cat "$scratch/xvfb.log" >>"$log"
  done
  fail "Xvfb did not start"
}

unset WAYLAND_DISPLAY XAUTHORITY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP DESKTOP_SESSION
unset SESSION_MANAGER XDG_SESSION_DESKTOP KDE_FULL_SESSION
start_session_bus

case "$session" in
  xfce)
    export XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_TYPE=x11 DESKTOP_SESSION=xfce
    start_xvfb
    # A screensaver would blank the screen under the tests.
    mkdir -p "$XDG_CONFIG_HOME/autostart"
    printf '[Desktop Entry]\nType=Application\nName=xscreensaver\nHidden=true\n' \
      >"$XDG_CONFIG_HOME/autostart/xscreensaver.desktop"
    bus_environment DISPLAY XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME \
      XDG_CACHE_HOME XDG_CURRENT_DESKTOP JORV_SESSION_TAG
    setsid startxfce4 >>"$log" 2>&1 &
    waits 60 "xfwm4" window_manager
    waits 60 "xfce4-panel" on_bus org.xfce.Panel
    waits 60 "the panel's tray (StatusNotifierItems)" sni_tray
    waits 30 "the panel's strut" panel_strut
    ;;
  plasma-x11)
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE DESKTOP_SESSION=plasma \
      KDE_FULL_SESSION=true XDG_SESSION_TYPE=x11
    start_xvfb
    bus_environment DISPLAY XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME \
      XDG_CACHE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP KDE_FULL_SESSION JORV_SESSION_TAG
    setsid startplasma-x11 >>"$log" 2>&1 &
    waits 90 "kwin_x11" window_manager
    waits 90 "plasmashell" on_bus org.kde.plasmashell
    waits 90 "plasmashell's tray (StatusNotifierItems)" sni_tray
    waits 60 "the panel's strut" panel_strut
    ;;
  gnome-x11)
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 DESKTOP_SESSION=gnome
    start_xvfb
    start_system_bus
    bus_environment DISPLAY XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME \
      XDG_CACHE_HOME XDG_CURRENT_DESKTOP JORV_SESSION_TAG
    setsid gnome-shell --x11 --replace --sm-disable >>"$log" 2>&1 &
    waits 60 "gnome-shell" on_bus org.gnome.Shell
    waits 30 "gnome-shell as the window manager" window_manager
    waits 30 "the top bar's strut" panel_strut
    leave_overview
    ;;
  gnome-wayland)
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland DESKTOP_SESSION=gnome
    start_system_bus
    bus_environment XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
      XDG_CURRENT_DESKTOP XDG_SESSION_TYPE JORV_SESSION_TAG
    # The tray comes from the AppIndicator extension, switched on before the shell starts.
    gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']" ||
      fail "gsettings could not switch the AppIndicator extension on"
    wayland=jorv-wayland-$$
    # Under RUNNING_UNDER_GDM its XWayland takes a number from :1024 on, clear of the Xvfbs.
    RUNNING_UNDER_GDM=1 setsid gnome-shell --wayland --headless --sm-disable \
      --virtual-monitor 1280x1024 --wayland-display "$wayland" >>"$log" 2>&1 &
    waits 60 "gnome-shell" on_bus org.gnome.Shell
    x11_display() { grep -o 'Using public X11 display :[0-9]*' "$log" | head -1 | grep -o ':[0-9]*'; }
    waits 30 "its XWayland" x11_display
    export DISPLAY WAYLAND_DISPLAY=$wayland
    DISPLAY=$(x11_display)
    auth() { compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*"; }
    waits 10 "XWayland's authority file" auth
    XAUTHORITY=$(auth | head -1)
    export XAUTHORITY
    waits 30 "XWayland on $DISPLAY" xdpyinfo
    waits 30 "gnome-shell as the X window manager" window_manager
    waits 60 "the AppIndicator tray (StatusNotifierItems)" sni_tray
    waits 30 "the top bar's strut" panel_strut
    leave_overview
    bus_environment DISPLAY WAYLAND_DISPLAY XAUTHORITY
    screenshot_command 'exec gnome-screenshot -f "$1"'
    ;;
  plasma-wayland)
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE \
      DESKTOP_SESSION=plasmawayland KDE_FULL_SESSION=true
    # The installed binary carries the file capability cap_sys_resource, which this
    # container may not grant: a copy carries none.
    cp "$(command -v kwin_wayland)" "$scratch/kwin_wayland" || fail "no kwin_wayland"
    bus_environment XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
      XDG_CURRENT_DESKTOP XDG_SESSION_TYPE JORV_SESSION_TAG
    wayland=jorv-wayland-$$
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 setsid "$scratch/kwin_wayland" --virtual \
      --width 1280 --height 1024 --socket "$wayland" --xwayland --no-lockscreen \
      --exit-with-session "bash $here/with-session.sh --inside-kwin $scratch" >>"$log" 2>&1 &
    waits 60 "kwin_wayland's XWayland" test -s "$scratch/env"
    while IFS='=' read -r name value; do
      [ -n "$value" ] && export "$name=$value"
    done <"$scratch/env"
    waits 30 "XWayland on ${DISPLAY:-}" xdpyinfo
    waits 30 "kwin as the X window manager" window_manager
    waits 30 "kwin on the bus" on_bus org.kde.KWin
    bus_environment DISPLAY WAYLAND_DISPLAY XAUTHORITY
    # The shell as startplasma-wayland starts it, Wayland clients both: kded5 with the
    # tray's watcher (which it loads on demand), then plasmashell with its panel.
    QT_QPA_PLATFORM=wayland setsid kded5 >>"$log" 2>&1 &
    waits 30 "kded5" on_bus org.kde.kded5
    dbus-send --session --print-reply --dest=org.kde.kded5 /kded org.kde.kded5.loadModule \
      string:statusnotifierwatcher >>"$log" 2>&1 || fail "kded5 did not load the tray's watcher"
    # The screenshots the tests take would each pop up a notice over the page: Do not
    # disturb, for good.
    printf '[DoNotDisturb]\nUntil=2100,1,1,0,0,0\n' >"$XDG_CONFIG_HOME/plasmanotifyrc"
    QT_QPA_PLATFORM=wayland setsid plasmashell >>"$log" 2>&1 &
    waits 60 "plasmashell" on_bus org.kde.plasmashell
    waits 60 "plasmashell's tray (StatusNotifierItems)" sni_tray
    waits 60 "the panel's reserved space" panel_strut
    # KWin writes the picture to a file of its own in /tmp and names it.
    screenshot_command 'shot=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin \
  /Screenshot org.kde.kwin.Screenshot.screenshotFullscreen boolean:false | tr -d " ")
[ -f "$shot" ] && mv "$shot" "$1"'
    ;;
  i3)
    export XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=i3
    start_xvfb
    # Debian's configuration less the programs it starts (autostart entries, a screen
    # locker, the network applet).
    # Its bar shows the tray on the primary output only; Xvfb's one output is not marked so.
    grep -v '^exec' /etc/i3/config |
      sed 's/^bar {/bar {\n        tray_output screen/' >"$scratch/i3.config"
    setsid i3 -c "$scratch/i3.config" >>"$log" 2>&1 &
    waits 30 "i3" window_manager
    waits 30 "i3bar" window_named '"i3bar for output'
    waits 30 "i3bar's tray" xembed_tray
    ;;
esac

"$@"
