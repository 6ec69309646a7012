#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a while (the
# first argument, in seconds; 20 by default) on a copy of its corpus in fuzz/corpus, so
# that what a run finds never grows the repository's corpus. Fails when a target
# crashes, leaks, trips a sanitizer or breaks one of its own checks; the input that did
# it is kept in build-fuzz/artifacts/.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DCMAKE_CXX_COMPILER=clang++ -DJORV_FUZZ=ON -DJORV_WITH_QT=OFF -DJORV_TESTS=OFF \
  -DJORV_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j2 --target jorv_fuzz

targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

mkdir -p build-fuzz/artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "${targets[@]}"; do
  program=build-fuzz/fuzz/$target
  [ -x "$program" ] || { echo "fuzz: no target $target in build-fuzz/fuzz" >&2; exit 1; }
  mkdir -p "$work/$target"
  cp -r "fuzz/corpus/$target/." "$work/$target/" 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
      "$work/$target" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log" >&2
    echo "fuzz: $target FAILED (the input is in build-fuzz/artifacts)" >&2
    status=1
  else
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
      "$work/$target.log" || true
  fi
done
exit $status
