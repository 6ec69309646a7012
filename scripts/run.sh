#!/usr/bin/env bash
# Sets up, builds what running needs (not the tests) and starts JORV on the current X
# desktop. Where there is no X display, starts it on a private virtual desktop instead
# and says where a screenshot of it was saved.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJORV_WITH_QT=ON >/dev/null
cmake --build build -j2 --target jorv jorv_icons
# jorv starts build/src/webshell, the browser linked beside it, when asked to.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/src/jorv "$@"
fi

echo "There is no X display here (DISPLAY is ${DISPLAY:-not set})."
echo "Starting JORV on a private virtual desktop (Xvfb, openbox and a tray) instead."
exec bash scripts/with-desktop.sh bash -c '
  build/src/jorv "$@" &
  jorv=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^ *JORV$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.5
  mkdir -p build/screenshots
  if import -window root build/screenshots/run.png 2>/dev/null; then
    echo "JORV is running on $DISPLAY; a screenshot is in $PWD/build/screenshots/run.png."
  fi
  echo "Press Ctrl+C to stop it."
  wait "$jorv"
' jorv "$@"
