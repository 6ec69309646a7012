#!/usr/bin/env bash
# The full-screen toggle as the user sees it (toggle_bench), for each jorv build named and
# each browser class, on the current X desktop; the builds take turns, so that each pair
# of figures is taken under the same load:
#   bash scripts/with-desktop.sh bash bench/toggle_bench.sh ROUNDS JORV...
#   JORV_DESKTOP=xfce bash scripts/with-desktop.sh bash bench/toggle_bench.sh ROUNDS JORV...
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${TOGGLE_BENCH:-$here/build/bench/toggle_bench}
rounds=${1:?rounds}
shift
for browser in webshell chromium; do
  flag=()
  [ "$browser" = chromium ] && flag=(--chromium)
  for jorv in "$@"; do
    echo "== $jorv, $browser, on ${JORV_DESKTOP:-openbox}"
    "$bench" "${flag[@]}" --rounds "$rounds" -- "$jorv"
  done
done
