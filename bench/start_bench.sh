#!/usr/bin/env bash
# What a user waits for, measured from outside the program on the current X desktop:
#   start   exec of jorv to its palette on the screen (fresh home, no splash);
#   launch  a click on the MSIE button to the browser full screen (_NET_WM_STATE_FULLSCREEN)
#           and to its home page shown (the window's title names the page).
# Times come from polling the X server every few milliseconds, so they carry a few
# milliseconds of slack. Run on a private desktop:
#   bash scripts/with-desktop.sh bash bench/start_bench.sh build/src/jorv [runs]
set -uo pipefail
jorv=${1:-build/src/jorv}
runs=${2:-7}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

starts=() fulls=() pages=()
for run in $(seq "$runs"); do
  home=$(mktemp -d /tmp/jorv-bench.XXXXXX)
  mkdir -p "$home/config/JORV"
  printf '[JORV/Options]\nShowSplash=0\n' >"$home/config/JORV/settings.ini"
  t0=$(now_ms)
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data "$jorv" &
  pid=$!
  palette=
  until palette=$(xdotool search --onlyvisible --name '^    JORV$' 2>/dev/null | head -1) &&
    [ -n "$palette" ]; do sleep 0.005; done
  t_palette=$(now_ms)
  sleep 1  # settled, as a user would be before clicking
  X=$(xwininfo -id "$palette" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$palette" | sed -n 's/.*Absolute upper-left Y: *//p')
  # The MSIE button is the eighth of the toolbar's 24-pixel buttons at the smallest size.
  xdotool mousemove $((X + 7 * 24 + 12)) $((Y + 11))
  t1=$(now_ms)
  xdotool click 1
  browser=
  until browser=$(xdotool search --onlyvisible --class webshell 2>/dev/null | head -1) &&
    [ -n "$browser" ] && xprop -id "$browser" _NET_WM_STATE | grep -q FULLSCREEN; do
    sleep 0.005
  done
  t_full=$(now_ms)
  until xprop -id "$browser" WM_NAME | grep -q 'home'; do sleep 0.005; done
  t_page=$(now_ms)
  starts+=($((t_palette - t0))) fulls+=($((t_full - t1))) pages+=($((t_page - t1)))
  echo "run $run: start ${starts[-1]} ms, click to full screen ${fulls[-1]} ms, to the page ${pages[-1]} ms"
  pkill -KILL -P "$pid"
  kill "$pid"
  wait "$pid" 2>/dev/null
  rm -rf "$home"
done
echo "median of $runs: start $(printf '%s\n' "${starts[@]}" | median) ms," \
  "click to full screen $(printf '%s\n' "${fulls[@]}" | median) ms," \
  "click to the page $(printf '%s\n' "${pages[@]}" | median) ms"
