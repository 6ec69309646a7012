#!/usr/bin/env bash
# Runs a command on a private X desktop: Xvfb, the openbox window manager and a trayer
# tray, isolated from the user's own settings. Stops them all afterwards and passes the
# command's exit code on.
set -uo pipefail

scratch=$(mktemp -d /tmp/jorv-desktop.XXXXXX)
chmod 700 "$scratch"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
       XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" HOME="$scratch/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"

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
  openbox >"$scratch/openbox-$attempt.log" 2>&1 &
  openbox_pid=$!
  pids+=($openbox_pid)
  # Wait for the window manager to announce itself on the root window.
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}
started=
for attempt in 1 2 3; do
  if start_desktop "$attempt"; then started=1; break; fi
  echo "with-desktop: the desktop did not come up (attempt $attempt), starting it again" >&2
  kill "${xvfb_pid:-}" "${openbox_pid:-}" 2>/dev/null
  sleep 0.5
done
if [ -z "$started" ]; then
  echo "with-desktop: no desktop with a window manager could be started" >&2
  cat "$scratch"/xvfb-*.log "$scratch"/openbox-*.log >&2 2>/dev/null
  exit 1
fi
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >"$scratch/trayer.log" 2>&1 &
pids+=($!)

"$@"
