#!/usr/bin/env bash
# scripts/check-includes.sh refuses each bad include of the table below, at its file and
# line, and passes the tree as it is. Each case writes its include as the first line of a
# file in a scratch copy of the tree.
# usage: check_includes_test.sh <build folder> <source tree>
set -uo pipefail
build=$1
source=$2
check=$source/scripts/check-includes.sh
scratch=$(mktemp -d /tmp/jorv-includes.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp -r "$source"/{CMakeLists.txt,cmake,data,src,webshell,tests,bench,fuzz} "$scratch"/
[ -f "$source/README.md" ] && cp "$source/README.md" "$scratch"/
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

if ! out=$(bash "$check" "$build" "$scratch" 2>&1); then
  fail "the tree as it is: $out"
fi

# file | first line written into it [| words the refusal must give]
cases=(
  'src/app/options.cpp|#include "../tips/tip_window.h"|names a folder by'
  'src/app/session.cpp|#  include "palette/palette_window.h"'
  'src/app/window_utils.h|	#	include	"tray/tray.h"'
  'src/palette/palette_window.cpp|#include "platform/sim/sim_desktop.h"|reach a backend'
  'src/palette/palette_form.h|#include "platform/qt/qt_desktop.h"|reach a backend'
  'src/browser/browser_control.cpp|#include "platform/channel/channel_automation.h"|reach a backend'
  'src/tips/hover_tips.cpp|#include "platform/chromium/home_page.h"|reach a backend'
  'src/help/help_text.cpp|#include "platform/process/child_process.h"|reach a backend'
  'src/startup/startup.cpp|#include "browser/browser_control.h"'
  'src/tray/tray.cpp|#include "palette/palette_layout.h"'
  'src/options/options_form.cpp|#include "platform/./sim/sim_desktop.h"|names a folder by'
  'src/help/help_window.cpp|#include <palette/palette_window.h>'
  'src/platform/window.h|#include "platform/channel/codec.h"|reach a backend'
  'src/platform/automation.cpp|#include "platform/sim/sim_browser.h"|reach a backend'
  'src/platform/sim/sim_desktop.cpp|#include "platform/qt/qt_window.h"'
  'src/platform/channel/codec.cpp|#include "platform/chromium/home_page.h"'
  'src/platform/process/child_process.cpp|#include "platform/channel/protocol.h"'
  'src/platform/chromium/home_page.cpp|#include "platform/qt/qt_desktop.h"'
  'src/platform/qt/x11_calls.cpp|#include "startup/startup.h"'
  'webshell/main.cpp|#include "app/options.h"'
  'webshell/user_data.cpp|#include "platform/process/child_process.h"'
  'webshell/shell_page.cpp|#include "platform/sim/sim_desktop.h"'
  'tests/app/options_test.cpp|#include "palette/palette_fixture.h"'
  'tests/tray/tray_test.cpp|#include "desktop/desktop_harness.h"'
  'tests/webshell/codec_test.cpp|#include "platform/chromium/home_page.h"'
  'tests/platform/sim_clock_test.cpp|#include "qt/qt_environment.h"'
  'src/app/no_library.cpp|#include "app/options.h"'
  'tests/nowhere/stray_test.cpp|#include "app/options.h"'
)
# Every case at once, each in a file of its own: the check looks at each include by itself,
# so each must be refused at its own file and line.
declare -A used
for row in "${cases[@]}"; do
  file=${row%%|*}
  line=${row#*|}
  line=${line%%|*}
  [ -z "${used[$file]:-}" ] || fail "two cases in $file: give each case a file of its own"
  used[$file]=1
  mkdir -p "$scratch/$(dirname "$file")"
  if [ -f "$source/$file" ]; then
    { printf '%s\n' "$line"; cat "$source/$file"; } >"$scratch/$file"
  else
    printf '%s\n' "$line" >"$scratch/$file"
  fi
done
if out=$(bash "$check" "$build" "$scratch" 2>&1); then
  fail "the bad includes passed: $out"
fi
for row in "${cases[@]}"; do
  file=${row%%|*}
  words=${row#*|}
  [[ $words == *"|"* ]] && words=${words##*|} || words=""
  refusal=$(grep -F -e "$file:1: " -e "$file: no target" <<<"$out" || true)
  if [ -z "$refusal" ]; then
    fail "$file passed with: ${row#*|}"
  elif [[ $refusal != *"$words"* ]]; then
    fail "$file refused, but not for \"$words\": $refusal"
  fi
done
for row in "${cases[@]}"; do
  file=${row%%|*}
  if [ -f "$source/$file" ]; then cp "$source/$file" "$scratch/$file"; else rm "$scratch/$file"; fi
done

# A call wrapped onto two lines is still the library it declares: the graph comes from the
# configured build, not from the text of CMakeLists.txt.
sed -i 's/^jorv_core_library(palette DEPENDS \(.*\))$/jorv_core_library(palette\n                  DEPENDS \1)/' \
  "$scratch/CMakeLists.txt"
if ! grep -q '^jorv_core_library(palette$' "$scratch/CMakeLists.txt"; then
  fail "could not wrap the palette's call in the scratch CMakeLists.txt"
fi
{ printf '#include "startup/program.h"\n'; cat "$source/src/palette/palette_window.cpp"; } \
  >"$scratch/src/palette/palette_window.cpp"
if ! cmake -S "$scratch" -B "$scratch/build" -DJORV_WITH_QT=OFF -DJORV_TESTS=OFF -DJORV_BENCH=OFF \
  >"$scratch/configure.log" 2>&1; then
  fail "the scratch tree does not configure: $(tail -5 "$scratch/configure.log")"
elif out=$(bash "$check" "$scratch/build" "$scratch" src/palette 2>&1); then
  fail "a wrapped jorv_core_library call hid the palette: $out"
elif [[ $out != *"src/palette/palette_window.cpp:1: "* ]]; then
  fail "wrapped call: refused, but not at the palette's include: $out"
fi

echo "check-includes: $((${#cases[@]} + 2)) cases, $failures failed"
[ "$failures" -eq 0 ]
