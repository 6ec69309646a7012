#!/usr/bin/env bash
# Sets up, builds and starts JORV.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
if [ -x build/src/jorv ]; then
  exec build/src/jorv
fi
echo "JORV's desktop front end is not built yet; the browser it steers is build/webshell/webshell." >&2
if [ -x build/webshell/webshell ]; then exec build/webshell/webshell; fi
