#!/usr/bin/env bash
# Runs a command on a private desktop, isolated from the user's own settings and session
# bus, with a trayer tray. Stops it all afterwards and passes the command's exit code on.
#
# JORV_TRAY=none starts no tray: a desktop like stock GNOME Shell's, with nowhere to put an
# icon (a test can start and end a tray of its own there).
#
# JORV_DESKTOP picks the desktop (openbox when unset):
#   openbox         Xvfb and openbox
#   xfwm4           Xvfb and Xfce's xfwm4, its compositor off
#   mutter-x11      Xvfb and GNOME's mutter as an X window manager
#   kwin            Xvfb and KDE's kwin_x11 with its Breeze frames, compositing off
#   mutter-wayland  mutter as a headless Wayland compositor; X clients run on its XWayland
# or a whole session, with its own panel and tray instead of trayer (with-session.sh):
#   xfce, plasma-x11, gnome-x11, gnome-wayland, plasma-wayland, i3
set -uo pipefail

desktop=${JORV_DESKTOP:-openbox}
case "$desktop" in
  openbox | xfwm4 | mutter-x11 | kwin | mutter-wayland) ;;
  xfce | plasma-x11 | gnome-x11 | gnome-wayland | plasma-wayland | i3)
    export JORV_DESKTOP=$desktop
    exec bash "$(dirname "$0")/with-session.sh" "$@"
    ;;
  *)
    echo "with-desktop: unknown JORV_DESKTOP '$desktop' (openbox, xfwm4, mutter-x11," \
      "kwin, mutter-wayland, xfce, plasma-x11, gnome-x11, gnome-wayland, plasma-wayland" \
      "or i3)" >&2
    exit 2
    ;;
esac
export JORV_DESKTOP=$desktop
tray_host=${JORV_TRAY:-trayer}
case "$tray_host" in
  trayer | none) ;;
  *)
    echo "with-desktop: unknown JORV_TRAY '$tray_host' (trayer or none)" >&2
    exit 2
    ;;
esac

# Waits for a window manager to announce itself on the root window of DISPLAY.
wait_for_window_manager() {
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}

# Starts trayer and waits (up to 10 s) for its panel to show: it takes the tray's
# selection before it maps the panel, and an icon added before that finds no tray. On a
# loaded machine trayer can take seconds to come up after the window manager.
start_tray() {
  [ "$tray_host" = none ] && return 0
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
    >"$1/trayer.log" 2>&1 &
  echo $!
  for _ in $(seq 200); do
    xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "with-desktop: trayer's panel did not show; the tray may be missing" >&2
}

# Inside the Wayland compositor (see below): DISPLAY names its XWayland. Runs the command
# there and leaves its exit code where the outer run reads it.
if [ "${1:-}" = "--inside-wayland" ]; then
  scratch=$2
  shift 2
  # As the login to a Wayland session sets it: Chromium and the toolkits read it to open
  # their windows on the compositor itself rather than on XWayland.
  export XDG_SESSION_TYPE=wayland
  rc=1
  if wait_for_window_manager; then
    tray=$(start_tray "$scratch")
    "$@" >"$scratch/stdout" 2>"$scratch/stderr"
    rc=$?
    kill "$tray" 2>/dev/null
  else
    echo "with-desktop: mutter's XWayland did not come up" >&2
  fi
  echo "$rc" >"$scratch/rc"
  exit "$rc"
fi

source "$(dirname "$0")/private-home.sh" jorv-desktop

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
# Ctrl+C or a kill still stops the desktop.
trap "exit 130" INT
trap "exit 143" TERM

# The session bus: a private one, ended with the rest.
start_session_bus() {
  local address
  address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$scratch/bus.pid")
  [ -n "$address" ] || return 1
  export DBUS_SESSION_BUS_ADDRESS=$address
  pids+=("$(cat "$scratch/bus.pid")")
}

# The window manager of an X desktop, on DISPLAY.
start_window_manager() {
  local log="$scratch/wm-$1.log"
  case "$desktop" in
    openbox) openbox >"$log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off >"$log" 2>&1 & ;;
    mutter-x11) mutter --x11 --replace --sm-disable >"$log" 2>&1 & ;;
    kwin) KWIN_COMPOSE=N kwin_x11 --replace >"$log" 2>&1 & ;;
  esac
  wm_pid=$!
  pids+=($wm_pid)
}

if [ "$desktop" = mutter-wayland ]; then
  # The compositor runs the command itself, with DISPLAY and WAYLAND_DISPLAY set, and
  # ends when it ends. Each --virtual-monitor is one monitor of the XWayland screen.
  monitors=(--virtual-monitor 1280x1024)
  start_session_bus || { echo "with-desktop: no session bus" >&2; exit 1; }
  unset DISPLAY WAYLAND_DISPLAY
  # The compositor's own output goes to its log; the command's comes out here.
  mkfifo "$scratch/stdout" "$scratch/stderr"
  cat "$scratch/stdout" &
  relays=($!)
  cat "$scratch/stderr" >&2 &
  relays+=($!)
  mutter --wayland --headless --sm-disable "${monitors[@]}" -- \
    bash "$0" --inside-wayland "$scratch" "$@" >"$scratch/mutter.log" 2>&1 &
  pids+=($!)
  wait "${pids[-1]}"
  # A relay still waiting for a command that never ran hears the end of its pipe.
  exec 6<>"$scratch/stdout" 7<>"$scratch/stderr" 6>&- 7>&-
  wait "${relays[@]}"
  if [ ! -s "$scratch/rc" ]; then
    echo "with-desktop: the command did not run under mutter --wayland" >&2
    cat "$scratch/mutter.log" >&2
    exit 1
  fi
  exit "$(cat "$scratch/rc")"
fi

# Xvfb picks a free display itself and says which: two desktops started at once never
# share one. A desktop whose server or window manager does not come up is started again;
# the command never runs on a desktop without its window manager.
start_desktop() {
  local attempt=$1
  rm -f "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb-$attempt.log" 2>&1 &
  xvfb_pid=$!
  pids+=($xvfb_pid)
  for _ in $(seq 400); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  [ -s "$scratch/display" ] || return 1
  export DISPLAY=":$(head -1 "$scratch/display")"
  local ready=
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && { ready=1; break; }; sleep 0.05; done
  [ -n "$ready" ] || return 1
  # Services the bus starts for the window manager (kwin's shortcuts) need the display.
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR HOME >/dev/null 2>&1
  fi
  start_window_manager "$attempt"
  wait_for_window_manager
}
# Every session users run has a bus. Without one the toolkit's D-Bus library starts one
# itself (dbus-launch), forking from a thread of a program that has others: in the
# sanitizer build that child can hang before its exec, and the program with it.
start_session_bus || { echo "with-desktop: no session bus" >&2; exit 1; }
started=
for attempt in 1 2 3; do
  if start_desktop "$attempt"; then started=1; break; fi
  echo "with-desktop: the desktop did not come up (attempt $attempt), starting it again" >&2
  kill "${xvfb_pid:-}" "${wm_pid:-}" 2>/dev/null
  sleep 0.5
done
if [ -z "$started" ]; then
  echo "with-desktop: no $desktop desktop could be started" >&2
  cat "$scratch"/xvfb-*.log "$scratch"/wm-*.log >&2 2>/dev/null
  exit 1
fi
pids+=("$(start_tray "$scratch")")

"$@"
