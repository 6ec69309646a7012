#!/usr/bin/env bash
# Runs every test: sets up, then builds and tests twice, a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer, lints and runs the fuzzers briefly. Tests
# that need a display get a private Xvfb desktop with a window manager and a tray: openbox,
# then, for a part of them, each other desktop and whole session users run. At the end, whether it passed or
# not, one line per step with its time.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=()
current=""
started=0
summary() {
  local rc=$?
  ((${#steps[@]})) || [ -n "$current" ] || exit "$rc"
  echo
  echo "== steps =="
  local line
  for line in "${steps[@]}"; do echo "$line"; done
  [ -z "$current" ] || printf 'FAILED %5ds  %s\n' "$(($(date +%s) - started))" "$current"
  exit "$rc"
}
trap summary EXIT

# step NAME COMMAND...: runs one step and keeps its time; a step that fails ends the run.
step() {
  current=$1
  shift
  started=$(date +%s)
  "$@"
  steps+=("$(printf 'ok     %5ds  %s' "$(($(date +%s) - started))" "$current")")
  current=""
}

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j2
  bash scripts/with-desktop.sh ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
}

# The sanitizer build's tests, with every sanitizer report written to a file of its own:
# a browser the program starts has its stderr nowhere, and a report lost there would show
# only as a browser that never answered. A report of an error in any process fails the
# step, even where the test itself passed.
sanitized_build_and_test() {
  local dir=$1 reports rc=0
  reports="$PWD/$dir/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  ASAN_OPTIONS="log_path=$reports/report" UBSAN_OPTIONS="log_path=$reports/report" \
    build_and_test "$@" &
  wait $! || rc=$?
  local report found=0
  for report in "$reports"/report*; do
    [ -e "$report" ] || continue
    grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$report" || continue
    found=1
    echo "=== sanitizer report $(basename "$report")"
    cat "$report"
  done
  ((found == 0)) || rc=1
  return $rc
}

monitors() {
  for side in left right; do
    JORV_PRIMARY=$side bash scripts/with-two-monitors.sh ctest --test-dir build \
      --output-on-failure --timeout 300 -R 'Monitor'
  done
}

step "set up (packages)" bash scripts/setup.sh
step "normal build and its tests on openbox" build_and_test build
# The desktop suite and the first journeys on the other desktops users run; the normal
# build only.
step "desktop matrix (xfwm4, mutter-x11, kwin, mutter-wayland)" \
  bash scripts/desktop-matrix.sh build xfwm4 mutter-x11 kwin mutter-wayland
# The same cases in whole sessions (their panels, trays and compositing), the cases each
# still fails left out (desktop-matrix.sh lists them with their causes).
step "session matrix (xfce, plasma-x11, gnome-x11, gnome-wayland, plasma-wayland, i3)" \
  bash scripts/desktop-matrix.sh build xfce plasma-x11 gnome-x11 gnome-wayland plasma-wayland i3
# The cases that need two monitors, on a desktop of two, the primary left then right.
step "two monitors, primary left then right" monitors
# Formatting and clang-tidy's checks over the project's own sources.
step "lint" bash scripts/lint.sh build
# A short run of every fuzzer on the corpus kept in fuzz/corpus (about 20 s each).
step "fuzzers" bash scripts/fuzz.sh 20
# The Debian package from the normal build, unpacked and started as a user would.
step "package" bash scripts/with-desktop.sh bash scripts/check-package.sh build
# The sanitizer build at -O1: quicker to build, and what the sanitizers are tuned for.
step "sanitizer build and its tests" sanitized_build_and_test build-asan -DJORV_SANITIZE=ON \
  -DJORV_BENCH=OFF -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g"
