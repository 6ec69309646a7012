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
# share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 400); do [ -s "$scratch/display" ] && break; sleep 0.05; done
if [ ! -s "$scratch/display" ]; then
  echo "with-desktop: Xvfb did not start" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$scratch/display")"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
# Wait for the window manager to announce itself on the root window.
for _ in $(seq 400); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "with-desktop: openbox did not start on $DISPLAY" >&2; cat "$scratch/openbox.log" >&2; }
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >"$scratch/trayer.log" 2>&1 &
pids+=($!)

"$@"
