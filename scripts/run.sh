#!/usr/bin/env bash
# Sets up, builds and starts JORV on the current X desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJORV_WITH_QT=ON
cmake --build build -j2
# jorv starts build/src/webshell, the browser linked beside it, when asked to.
exec build/src/jorv "$@"
