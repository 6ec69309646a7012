#!/usr/bin/env bash
# Our figures beside the peer's (Debian's chromium) and a minimal Qt window, measured in
# one sitting on a private desktop (Xvfb + openbox + tray). One command, from the top of
# the repository:
#   bash bench/compare.sh [runs]        # runs: start-up repetitions, 15 by default
# It builds what it needs in build/ (configuring it if there is none), installs chromium
# with apt-get when it is missing, and prints a table: median, p90, p99 and n of each
# figure, and each ratio. Raw samples stay in build/compare/. About 8 minutes.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-15}

if [ -z "${JORV_COMPARE_DESKTOP:-}" ]; then
  build=$root/build
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
  fi
  cmake --build "$build" -j2 --target jorv webshell channel_bench exec_to_map minimal_window \
    wake_floor tree_pages webshell_calls devtools_calls chromium_calls || exit 1
  if ! command -v chromium >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium >/dev/null ||
      { echo "compare: cannot install chromium" >&2; exit 1; }
  fi
  JORV_COMPARE_DESKTOP=1 exec bash scripts/with-desktop.sh bash "$0" "$runs"
fi

B=$root/build
out=$B/compare
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d /tmp/jorv-compare.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chromium=$(command -v chromium)
say() { echo "compare: $*" >&2; }

# The same page for both browsers: webshell's own home page, as a file.
mkdir -p "$scratch/page"
cp webshell/pages/home.html webshell/pages/style.css "$scratch/page/"
page=file://$scratch/page/home.html
# A page that keeps the engine busy while it loads: a large table, laid out and restyled
# by a script in slices until the page has been up for two seconds.
{
  echo '<!doctype html><title>heavy</title><style>td{padding:2px;border:1px solid #888}</style><table>'
  for r in $(seq 3000); do echo "<tr><td>$r</td><td>row $r of the heavy page</td><td><a href=\"#$r\">link $r</a></td></tr>"; done
  echo '</table><script>const t0=performance.now();(function slice(){const c=document.querySelectorAll("td");for(let i=0;i<c.length;i+=7)c[i].style.background="hsl("+((performance.now()|0)%360)+",60%,80%)";if(performance.now()-t0<2000)setTimeout(slice,0)})();</script>'
} >"$scratch/page/heavy.html"
heavy=file://$scratch/page/heavy.html

# A fresh home for each program run: no splash, the browser's home page is the page above.
#   fresh_home DIR [extra option lines]
fresh_home() {
  local home=$1
  shift
  rm -rf "$home"
  mkdir -p "$home/config/JORV/webshell"
  { printf '[JORV/Options]\nShowSplash=0\n'; printf '%s\n' "$@"; } >"$home/config/JORV/settings.ini"
  printf 'HomePage=%s\n' "$page" >"$home/config/JORV/webshell/webshell.conf"
}
in_home() {
  local home=$1
  shift
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache "$@"
}
chromium_flags=(--no-first-run --no-default-browser-check --disable-background-networking
  --disable-component-update --disable-sync --password-store=basic --start-maximized)
[ "$(id -u)" = 0 ] && chromium_flags=(--no-sandbox "${chromium_flags[@]}")

# --- calls ----------------------------------------------------------------------------
say "channel_bench (as it stands)"
"$B/bench/channel_bench" --benchmark_filter='BareSocketPair|LocationURL' 2>&1 |
  grep -E '^BM_' >"$out/channel_bench.txt"
say "our calls: back to back and at 5 Hz"
mkdir -p "$out/ours" "$out/peer"
in_home "$scratch/calls" "$B/bench/webshell_calls" "$page" "$out/ours" 2000 100 "$heavy" ||
  say "webshell_calls failed"
# The Chromium class over its DevTools pipe, as the palette steers the user's Chromium.
mkdir -p "$out/chromium_class"
in_home "$scratch/calls" "$B/bench/chromium_calls" "$scratch/chromium-class" "$page" \
  "$out/chromium_class" 2000 100 >/dev/null || say "chromium_calls failed"
say "the peer's calls over the DevTools pipe"
"$B/bench/devtools_calls" "$chromium" "$scratch/chromium-calls" "$page" "$out/peer" 2000 100 ||
  say "devtools_calls failed"

# --- start-up, interleaved so that each round sees the same machine ---------------------
say "start-up: $runs rounds of minimal window, one with text, palette, palette with launch, chromium"
# One start of chromium on its scratch profile before timing: the profile is made then.
"$B/bench/exec_to_map" --class chromium --timeout 60 -- "$chromium" "${chromium_flags[@]}" \
  --user-data-dir="$scratch/chromium-start" "$page" >/dev/null 2>&1
for run in $(seq "$runs"); do
  rm -f "$out/trace"
  JORV_START_TRACE="$out/trace" "$B/bench/exec_to_map" --name minimal -- \
    "$B/bench/minimal_window" >>"$out/minimal.ms"
  cat "$out/trace" >>"$out/minimal.trace"
  rm -f "$out/trace"
  JORV_START_TRACE="$out/trace" "$B/bench/exec_to_map" --name minimal -- \
    "$B/bench/minimal_window" --text >>"$out/text.ms"
  cat "$out/trace" >>"$out/text.trace"

  fresh_home "$scratch/home"
  rm -f "$out/trace"
  in_home "$scratch/home" env JORV_START_TRACE="$out/trace" \
    "$B/bench/exec_to_map" --name '    JORV' -- "$B/src/jorv" >>"$out/palette.ms"
  cat "$out/trace" >>"$out/palette.trace"

  fresh_home "$scratch/home" DefaultLaunch=-1 FullScreenOn=-1
  rm -f "$out/trace"
  # Held until the poll has ticked a few times after the launch.
  in_home "$scratch/home" env JORV_START_TRACE="$out/trace" \
    "$B/bench/exec_to_map" --class webshell --full-screen --hold 1.5 -- "$B/src/jorv" \
    >>"$out/launch.ms"
  cat "$out/trace" >>"$out/launch.trace"
  awk '$1 == "tick:Timer3" {print $3; exit}' "$out/trace" >>"$out/first_tick.us"

  "$B/bench/exec_to_map" --class chromium --timeout 60 -- "$chromium" "${chromium_flags[@]}" \
    --user-data-dir="$scratch/chromium-start" "$page" >>"$out/chromium.ms" 2>/dev/null
done

# --- the palette steering an idle browser ----------------------------------------------
# Started with a launch; left 5 s to settle. Poll ticks are timed in one run (the trace
# costs a write a tick), CPU and wake-ups in another with no trace.
palette_pid=
start_palette() {
  fresh_home "$scratch/home" DefaultLaunch=-1 FullScreenOn=-1
  env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" \
    XDG_DATA_HOME="$scratch/home/data" XDG_CACHE_HOME="$scratch/home/cache" "$@" \
    "$B/src/jorv" >/dev/null 2>&1 &
  palette_pid=$!
  sleep 5
}
tree() { # the process and its descendants
  echo "$1"
  local child
  for child in $(pgrep -P "$1"); do tree "$child"; done
}
stop_palette() {
  kill -KILL $(tree "$palette_pid") 2>/dev/null
  wait "$palette_pid" 2>/dev/null
}
say "poll ticks over 40 s"
rm -f "$out/trace"
start_palette JORV_START_TRACE="$out/trace"
sleep 40
stop_palette
awk '$1 == "tick:Timer3" {print $3}' "$out/trace" | tail -n +3 >"$out/tick.us"

say "idle palette over 60 s, beside a bare program waking as often"
start_palette
"$B/bench/wake_floor" 70 &
floor_pid=$!
# A Qt window with an empty 200 ms timer: what the toolkit's own event loop costs to
# wake as often as the poll.
"$B/bench/minimal_window" --tick &
qt_floor_pid=$!
# CPU time in nanoseconds, summed over a process's threads (the scheduler's own count:
# the 10 ms ticks of /proc/PID/stat are too coarse for a process this quiet).
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s}'
}
sleep 1
c0=$(cpu "$palette_pid") w0=$(switches "$palette_pid") f0=$(cpu "$floor_pid") q0=$(cpu "$qt_floor_pid")
for window in 1 2 3 4 5 6; do
  sleep 10
  c1=$(cpu "$palette_pid") w1=$(switches "$palette_pid") f1=$(cpu "$floor_pid") q1=$(cpu "$qt_floor_pid")
  echo "$(( (c1 - c0) )) $(( w1 - w0 )) $(( f1 - f0 )) $(( q1 - q0 ))" >>"$out/idle.windows"
  c0=$c1 w0=$w1 f0=$f1 q0=$q1
done
stop_palette
kill "$floor_pid" "$qt_floor_pid" 2>/dev/null
wait "$floor_pid" "$qt_floor_pid" 2>/dev/null
awk '{printf "%.4f\n", $1 / 1e9 / 10 * 100}' "$out/idle.windows" >"$out/idle_cpu.pct"
awk '{print $2 / 10}' "$out/idle.windows" >"$out/idle_wakeups.per_s"
awk '{printf "%.4f\n", $3 / 1e9 / 10 * 100}' "$out/idle.windows" >"$out/floor_cpu.pct"
awk '{printf "%.4f\n", $4 / 1e9 / 10 * 100}' "$out/idle.windows" >"$out/qt_floor_cpu.pct"

# --- report -----------------------------------------------------------------------------
# stats FILE: "median p90 p99 n" (nearest rank), or "- - - 0".
stats() {
  if [ ! -s "$1" ]; then
    echo "- - - 0"
    return
  fi
  sort -g "$1" | awk '{a[NR] = $1}
    function at(q,  i) { i = int(q * NR + 0.999999); if (i < 1) i = 1; return a[i] }
    END { printf "%s %s %s %d\n", at(0.5), at(0.9), at(0.99), NR }'
}
median() { stats "$1" | cut -d' ' -f1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'; }
row() { # label unit file
  read -r m p90 p99 n < <(stats "$3")
  printf '| %s | %s | %s | %s | %s %s |\n' "$1" "$m" "$p90" "$p99" "$n" "$2"
}
trace_stage() { # trace label -> file of the stage's times
  awk -v l="$2" '$1 == l {print $2}' "$1" >"$out/stage.$2"
  echo "$out/stage.$2"
}
memory_mib() { [ -s "$1" ] && awk '{printf "%.1f", $1 * $2 / 1048576}' "$1" || echo "-"; }

{
  echo "## Side by side, $(date -u +%Y-%m-%d), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  echo "| figure | median | p90 | p99 | n, unit |"
  echo "|---|---|---|---|---|"
  row "bare socket-pair round trip" µs "$out/ours/bare.us"
  row "bare socket-pair round trip, at 5 Hz" µs "$out/ours/bare_paced.us"
  row "ours: \`LocationURL\` get, back to back" µs "$out/ours/get.us"
  row "ours: \`LocationURL\` get, at 5 Hz" µs "$out/ours/get_paced.us"
  row "ours: \`StatusBar\` set, back to back" µs "$out/ours/set.us"
  row "ours: \`StatusBar\` set, at 5 Hz" µs "$out/ours/set_paced.us"
  row "ours: \`LocationURL\` get while a heavy page loads" µs "$out/ours/get_loading.us"
  row "ours: \`StatusBar\` set while a heavy page loads" µs "$out/ours/set_loading.us"
  row "Chromium class: \`LocationURL\` get, back to back" µs "$out/chromium_class/get.us"
  row "Chromium class: \`LocationURL\` get, at 5 Hz" µs "$out/chromium_class/get_paced.us"
  row "Chromium class: one poll tick's four gets, at 5 Hz" µs "$out/chromium_class/tick_paced.us"
  row "Chromium class: \`Stop\` call, back to back" µs "$out/chromium_class/stop.us"
  row "Chromium class: \`Stop\` call, at 5 Hz" µs "$out/chromium_class/stop_paced.us"
  row "peer: \`Target.getTargetInfo\`, back to back" µs "$out/peer/target_info.us"
  row "peer: \`Target.getTargetInfo\`, at 5 Hz" µs "$out/peer/target_info_paced.us"
  row "peer: \`Runtime.evaluate\` location.href, back to back" µs "$out/peer/evaluate.us"
  row "peer: \`Runtime.evaluate\` location.href, at 5 Hz" µs "$out/peer/evaluate_paced.us"
  row "one poll tick in the running palette (browser idle)" µs "$out/tick.us"
  row "the first poll tick after a launch" µs "$out/first_tick.us"
  row "palette CPU while idle (10 s windows)" "% of a core" "$out/idle_cpu.pct"
  row "palette wake-ups while idle (10 s windows)" "per s" "$out/idle_wakeups.per_s"
  row "floor: a bare program waking at 5 Hz, CPU (same windows)" "% of a core" "$out/floor_cpu.pct"
  row "floor: a Qt window with an empty 200 ms timer, CPU (same windows)" "% of a core" "$out/qt_floor_cpu.pct"
  row "minimal Qt window: exec → mapped" ms "$out/minimal.ms"
  row "minimal Qt window with one line of text: exec → mapped" ms "$out/text.ms"
  row "palette: exec → mapped" ms "$out/palette.ms"
  row "exec with launch at start-up → browser mapped full screen" ms "$out/launch.ms"
  row "chromium: exec → window mapped (--start-maximized)" ms "$out/chromium.ms"
  echo
  echo "Palette start, from exec (ms; medians of $runs):"
  for stage in jorv.main jorv.display_checked jorv.qapplication jorv.platform jorv.loaded; do
    printf '%s %s; ' "$stage" "$(median "$(trace_stage "$out/palette.trace" "$stage")")"
  done
  echo "mapped $(median "$out/palette.ms")"
  for peer in minimal text; do
    printf 'The %s window, from exec (ms; medians of %s): ' "$peer" "$runs"
    for stage in minimal.main minimal.qapplication minimal.shown; do
      printf '%s %s; ' "$stage" "$(median "$(trace_stage "$out/$peer.trace" "$stage")")"
    done
    echo "mapped $(median "$out/$peer.ms")"
  done
  echo
  echo "Start with a launch, from jorv's exec (ms; medians of $runs):"
  for stage in jorv.qapplication jorv.platform webshell.main webshell.qapplication webshell.profile \
    webshell.window webshell.hello webshell.visible_set webshell.first_paint jorv.loaded \
    webshell.page_loaded; do
    printf '%s %s; ' "$stage" "$(median "$(trace_stage "$out/launch.trace" "$stage")")"
  done
  echo "mapped full screen $(median "$out/launch.ms")"
  echo
  ours_mem=$(memory_mib "$out/ours/memory") peer_mem=$(memory_mib "$out/peer/memory")
  echo "Browser tree on the same page, distinct resident pages: ours $ours_mem MiB" \
    "($(cut -d' ' -f3 "$out/ours/memory" 2>/dev/null) processes), chromium $peer_mem MiB" \
    "($(cut -d' ' -f3 "$out/peer/memory" 2>/dev/null) processes)."
  echo
  echo "Ratios (medians):"
  echo "- get / bare round trip: $(ratio "$(median "$out/ours/get.us")" "$(median "$out/ours/bare.us")");" \
    "set / bare: $(ratio "$(median "$out/ours/set.us")" "$(median "$out/ours/bare.us")");" \
    "at 5 Hz, set / bare: $(ratio "$(median "$out/ours/set_paced.us")" "$(median "$out/ours/bare_paced.us")")"
  echo "- get / Target.getTargetInfo: back to back $(ratio "$(median "$out/ours/get.us")" "$(median "$out/peer/target_info.us")")," \
    "at 5 Hz $(ratio "$(median "$out/ours/get_paced.us")" "$(median "$out/peer/target_info_paced.us")")"
  echo "- get / Runtime.evaluate: back to back $(ratio "$(median "$out/ours/get.us")" "$(median "$out/peer/evaluate.us")")," \
    "at 5 Hz $(ratio "$(median "$out/ours/get_paced.us")" "$(median "$out/peer/evaluate_paced.us")")"
  echo "- palette idle CPU / the bare 5 Hz floor: $(ratio "$(median "$out/idle_cpu.pct")" "$(median "$out/floor_cpu.pct")");" \
    "/ the Qt window's empty 200 ms timer: $(ratio "$(median "$out/idle_cpu.pct")" "$(median "$out/qt_floor_cpu.pct")")"
  echo "- palette start / minimal Qt window: $(ratio "$(median "$out/palette.ms")" "$(median "$out/minimal.ms")")"
  echo "- palette start / minimal Qt window with text: $(ratio "$(median "$out/palette.ms")" "$(median "$out/text.ms")")"
  echo "- launch at start-up → browser mapped / chromium start → mapped: $(ratio "$(median "$out/launch.ms")" "$(median "$out/chromium.ms")")"
  echo "- browser tree memory / chromium's: $(ratio "$ours_mem" "$peer_mem")"
  echo
  echo "channel_bench in the same sitting:"
  sed 's/^/    /' "$out/channel_bench.txt"
} | tee "$out/report.md"
