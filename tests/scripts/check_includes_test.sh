#!/usr/bin/env bash
# scripts/check-includes.py passes the tree as it is, and refuses each bad include of the
# table below, each planted in a file of its own in a scratch copy of the tree that is then
# configured as the project is: the check reads what the compiler opens, so each case is
# written the way a text reading of the sources would miss it as well as plainly.
# usage: check_includes_test.sh <build folder> <source tree>
set -uo pipefail
build=$1
source=$2
check=$source/scripts/check-includes.py
scratch=$(mktemp -d /tmp/jorv-includes.XXXXXX)
outside=$(mktemp -d /tmp/jorv-includes-outside.XXXXXX)
[ -n "${JORV_KEEP_SCRATCH:-}" ] || trap 'rm -rf "$scratch" "$outside"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

if ! out=$(python3 "$check" "$build" 2>&1); then
  fail "the tree as it is: $out"
fi

cp -r "$source"/{CMakeLists.txt,cmake,data,src,webshell,tests,bench,fuzz} "$scratch"/
[ -f "$source/README.md" ] && cp "$source/README.md" "$scratch"/

# file | text written at its top | words the refusal of that file must give
cases=(
  'src/app/options.cpp|#include "../tips/tip_window.h"|names a folder by'
  'src/app/session.cpp|#  include "palette/palette_window.h"|does not preprocess'
  'src/app/window_utils.h|	#	include	"tray/tray.h"|not in what jorv_app links'
  'src/palette/palette_window.cpp|#include "platform/sim/sim_desktop.h"|reach a backend'
  'src/palette/palette_form.h|#include "platform/qt/qt_desktop.h"|reach a backend'
  'src/browser/browser_control.cpp|#include "platform/channel/channel_automation.h"|reach a backend'
  'src/tips/hover_tips.cpp|#include "platform/chromium/home_page.h"|reach a backend'
  'src/help/help_text.cpp|#include "platform/process/child_process.h"|reach a backend'
  'src/startup/startup.cpp|#include "browser/browser_control.h"|not in what jorv_startup links'
  'src/tray/tray.cpp|#include "palette/palette_layout.h"|not in what jorv_tray links'
  'src/options/options_form.cpp|#include "platform/./sim/sim_desktop.h"|names a folder by'
  'src/help/help_window.cpp|#include <palette/palette_window.h>|does not preprocess'
  'src/platform/window.h|#include "platform/channel/codec.h"|reach a backend'
  'src/platform/automation.cpp|#include "platform/sim/sim_browser.h"|reach a backend'
  'src/platform/sim/sim_desktop.cpp|#include "platform/qt/qt_window.h"|not in what jorv_sim links'
  'src/platform/channel/codec.cpp|#include "platform/chromium/home_page.h"|not in what jorv_channel'
  'src/platform/process/child_process.cpp|#include "platform/channel/protocol.h"|not in what jorv_process'
  'src/platform/chromium/home_page.cpp|#include "platform/qt/qt_desktop.h"|not in what jorv_chromium'
  'src/platform/qt/x11_calls.cpp|#include "startup/startup.h"|does not preprocess'
  'webshell/main.cpp|#include "app/options.h"|does not preprocess'
  'webshell/user_data.cpp|#include "platform/process/child_process.h"|not in what webshell_user_data'
  'webshell/shell_page.cpp|#include "platform/sim/sim_desktop.h"|not in what webshell'
  'tests/app/options_test.cpp|#include "palette/palette_fixture.h"|not in what app_tests'
  'tests/tray/tray_test.cpp|#include "desktop/desktop_harness.h"|not in what tray_tests'
  'tests/webshell/codec_test.cpp|#include "platform/chromium/home_page.h"|links or compiles'
  'tests/platform/sim_clock_test.cpp|#include "qt/qt_environment.h"|not in what platform_tests'
  'src/app/no_library.cpp|#include "app/options.h"|no target compiles it'
  'tests/nowhere/stray_test.cpp|#include "app/options.h"|no target compiles it'
  # Written so that a reading of the text does not see the include.
  'src/app/browser_object.cpp|#include /* the desktop */ "platform/sim/sim_desktop.h"|reach a backend'
  $'src/app/option_value.cpp|#include \\\n  "platform/sim/sim_desktop.h"|reach a backend'
  'src/app/splash_window.cpp|%:include "platform/sim/sim_desktop.h"|reach a backend'
  $'src/app/window_utils.cpp|#define JORV_DESKTOP_HEADER "platform/sim/sim_desktop.h"\n#include JORV_DESKTOP_HEADER|reach a backend'
  'src/tips/backend.inc|#include "platform/sim/sim_desktop.h"|reach a backend'
  'src/tips/tip_window.cpp|#include "tips/backend.inc"'
  'src/help/backend.hpp|#include "platform/qt/qt_desktop.h"|reach a backend'
  'src/help/about_window.cpp|#include "help/backend.hpp"'
  'src/options/options_dialog.cpp|#include "options/outside.h"|from outside the project'
  'src/options/unsaved_options.cpp|#include "options/sim_link.h"|reach a backend'
  # The OS and X11 from the core, which the compiler finds on its own path.
  'src/browser/browser_control.h|#include <unistd.h>|a header of the OS'
  'src/startup/program.cpp|#include <X11/Xlib.h>|an X11 header; the core includes only'
  # The palette call wrapped (below): still the graph the build made.
  'src/palette/palette_commands.cpp|#include "startup/program.h"|does not preprocess'
  # Tips linked to the palette (below): this include compiles, but the link is refused.
  'src/tips/tip_window.h|#include "palette/palette_layout.h"'
)
declare -A used
for row in "${cases[@]}"; do
  file=${row%%|*}
  text=${row#*|}
  text=${text%%|*}
  [ -z "${used[$file]:-}" ] || fail "two cases in $file: give each case a file of its own"
  used[$file]=1
  mkdir -p "$scratch/$(dirname "$file")"
  if [ -f "$source/$file" ]; then
    { printf '%s\n' "$text"; cat "$source/$file"; } >"$scratch/$file"
  else
    printf '%s\n' "$text" >"$scratch/$file"
  fi
done
# A header of a core folder that is a link to a file outside the tree, and one to a backend.
printf '#include "platform/channel/codec.h"\n' >"$outside/outside.h"
ln -s "$outside/outside.h" "$scratch/src/options/outside.h"
ln -s ../platform/sim/sim_desktop.h "$scratch/src/options/sim_link.h"

# A call wrapped onto two lines is still the library it declares.
sed -i 's/^jorv_core_library(palette DEPENDS \(.*\))$/jorv_core_library(palette\n                  DEPENDS \1)/' \
  "$scratch/CMakeLists.txt"
grep -q '^jorv_core_library(palette$' "$scratch/CMakeLists.txt" ||
  fail "could not wrap the palette's call in the scratch CMakeLists.txt"
# A link that no jorv_core_library call declares, and that closes a cycle.
sed -i 's/^add_library(jorv_core INTERFACE)$/target_link_libraries(jorv_tips PUBLIC jorv_palette)\n&/' \
  "$scratch/CMakeLists.txt"
grep -q '^target_link_libraries(jorv_tips PUBLIC jorv_palette)$' "$scratch/CMakeLists.txt" ||
  fail "could not link the tips to the palette in the scratch CMakeLists.txt"

# The same after the graph's call, at the very end of the configure.
printf 'target_link_libraries(jorv_help PUBLIC jorv_options)\n' >>"$scratch/CMakeLists.txt"

if ! cmake -S "$scratch" -B "$scratch/build" -G Ninja -DJORV_BENCH=OFF \
  >"$scratch/configure.log" 2>&1; then
  fail "the scratch tree does not configure: $(tail -5 "$scratch/configure.log")"
elif out=$(python3 "$check" "$scratch/build" 2>&1); then
  fail "the bad includes passed: $out"
else
  for row in "${cases[@]}"; do
    file=${row%%|*}
    words=${row#*|}
    [[ $words == *"|"* ]] || continue # a file that only opens a case's header
    words=${words##*|}
    refusals=$(grep -F -e "$file: " <<<"$out" | grep -F -e "$words" || true)
    [ -n "$refusals" ] || fail "$file not refused for \"$words\": $(grep -F "$file: " <<<"$out")"
  done
  for words in 'jorv_tips -> jorv_palette; a library links only those below it' \
    'jorv_tips: links jorv_palette, which its jorv_core_library call does not declare, and jorv_palette is not below it' \
    'jorv_tips: is compiled with the include root of jorv_palette' \
    'jorv_help: links jorv_options, which its jorv_core_library call does not declare, and jorv_options is not below it'; do
    grep -qF -e "$words" <<<"$out" || fail "not refused: $words"
  done
fi

echo "check-includes: $((${#cases[@]} + 3)) cases, $failures failed"
[ "$failures" -eq 0 ]
