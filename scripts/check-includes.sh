#!/usr/bin/env bash
# Each core folder includes only its own headers, the platform's, and those of the
# libraries it names in its jorv_core_library(... DEPENDS ...) line in CMakeLists.txt,
# the same lines the links come from. The build already refuses a header of a library
# that is not linked at all; this also refuses one that is reachable only through another
# library's links, so that every use is written down where the graph is.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed
while read -r name deps; do
  allowed[$name]="$name platform $deps"
done < <(sed -n 's/^jorv_core_library(\([a-z]*\)\( DEPENDS\)\{0,1\}\(.*\))$/\1\3/p' CMakeLists.txt)

status=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line text; do
    used=$(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' <<<"$text")
    if [[ " ${allowed[$folder]} " != *" $used "* ]]; then
      echo "$file:$line: src/$folder includes $used/, which it does not list in DEPENDS" >&2
      status=1
    fi
  done < <(grep -Hn '^#include "[a-z_]*/' "src/$folder"/*.h "src/$folder"/*.cpp 2>/dev/null || true)
done
[ "$status" -eq 0 ] && echo "check-includes: ${#allowed[@]} core libraries include only what they list"
exit "$status"
