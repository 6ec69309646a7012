#!/usr/bin/env bash
# The palette's start beside two minimal Qt windows, interleaved in one sitting on the
# current X desktop: exec → mapped (exec_to_map) for the minimal window, the minimal
# window with one line of text, and each jorv given (a build before a change beside the
# one after it, say), with each program's start-up marks (JORV_START_TRACE). Prints the
# median, p90 and n of each, the ratios and the palette's stages. From the top of the
# repository, with build/ built (jorv exec_to_map minimal_window):
#   bash scripts/with-desktop.sh bash bench/start_compare.sh [runs] [jorv...]
set -uo pipefail
runs=${1:-15}
shift || true
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=(build/src/jorv)
B=build
out=$(mktemp -d /tmp/jorv-start.XXXXXX)
trap 'rm -rf "$out"' EXIT

# "median p90 n" of a file of numbers (nearest rank).
stats() {
  sort -n "$1" | awk '{a[NR]=$1} END {
    if (NR == 0) { print "- - 0"; exit }
    m = a[int((NR + 1) / 2)]; i = int(NR * 0.9 + 0.999); if (i < 1) i = 1
    print m, a[i], NR }'
}
median() { stats "$1" | cut -d' ' -f1; }
stage() { # trace label -> median
  awk -v l="$2" '$1 == l {print $2}' "$1" >"$out/stage"
  median "$out/stage"
}
timed() { # name exec_to_map arguments... -- program...
  local name=$1
  shift
  rm -f "$out/trace"
  JORV_START_TRACE="$out/trace" "$B/bench/exec_to_map" "$@" >>"$out/$name.ms"
  [ -f "$out/trace" ] && cat "$out/trace" >>"$out/$name.trace"
}

for run in $(seq "$runs"); do
  timed minimal --name minimal -- "$B/bench/minimal_window"
  timed text --name minimal -- "$B/bench/minimal_window" --text
  for i in "${!programs[@]}"; do
    home=$(mktemp -d /tmp/jorv-start-home.XXXXXX)
    mkdir -p "$home/config/JORV"
    printf '[JORV/Options]\nShowSplash=0\n' >"$home/config/JORV/settings.ini"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
      timed "palette$i" --name '    JORV' -- "${programs[$i]}"
    rm -rf "$home"
  done
done

echo "exec → mapped, ms: median / p90 (n)"
for name in minimal text; do
  read -r m p n < <(stats "$out/$name.ms")
  printf '  %-28s %s / %s (%s)   main %s, QApplication %s, shown %s\n' "$name window" "$m" "$p" "$n" \
    "$(stage "$out/$name.trace" minimal.main)" "$(stage "$out/$name.trace" minimal.qapplication)" \
    "$(stage "$out/$name.trace" minimal.shown)"
done
for i in "${!programs[@]}"; do
  read -r m p n < <(stats "$out/palette$i.ms")
  printf '  %-28s %s / %s (%s)   main %s, QApplication %s, platform %s, loaded %s\n' \
    "${programs[$i]}" "$m" "$p" "$n" "$(stage "$out/palette$i.trace" jorv.main)" \
    "$(stage "$out/palette$i.trace" jorv.qapplication)" \
    "$(stage "$out/palette$i.trace" jorv.platform)" "$(stage "$out/palette$i.trace" jorv.loaded)"
  awk -v p="$m" -v a="$(median "$out/minimal.ms")" -v b="$(median "$out/text.ms")" \
    'BEGIN { printf "    / minimal window %.2f, / window with text %.2f\n", p / a, p / b }'
done
