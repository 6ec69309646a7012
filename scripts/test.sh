#!/usr/bin/env bash
# Runs every test: sets up, then builds and tests twice, a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer, lints and runs the fuzzers briefly. Tests
# that need a display get a private Xvfb desktop with a window manager and a tray: openbox,
# then, for a part of them, each other desktop users run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j2
  bash scripts/with-desktop.sh ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
}

run_build build
# The desktop suite and the first journeys on the other desktops users run; the normal
# build only.
bash scripts/desktop-matrix.sh build xfwm4 mutter-x11 kwin mutter-wayland
# The cases that need two monitors, on a desktop of two, the primary left then right.
for side in left right; do
  JORV_PRIMARY=$side bash scripts/with-two-monitors.sh ctest --test-dir build \
    --output-on-failure --timeout 300 -R 'Monitor'
done
# Formatting and clang-tidy's checks over the project's own sources.
bash scripts/lint.sh build
# A short run of every fuzzer on the corpus kept in fuzz/corpus (about 20 s each).
bash scripts/fuzz.sh 20
# The Debian package from the normal build, unpacked and started as a user would.
bash scripts/with-desktop.sh bash scripts/check-package.sh build
# The sanitizer build at -O1: quicker to build, and what the sanitizers are tuned for.
run_build build-asan -DJORV_SANITIZE=ON -DJORV_BENCH=OFF -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g"
