#!/usr/bin/env bash
# The desktops users run: on each, the desktop conformance suite and the journeys a user
# takes first (launch at start-up, a typed address, the full-screen toggle, the tray, the
# options dialog, exit with "exit both"). The whole suite runs on openbox
# (scripts/test.sh). Two desktops run at a time: their cases mostly wait on the window
# system. Usage: desktop-matrix.sh BUILD_DIR [DESKTOP...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: desktop-matrix.sh BUILD_DIR [DESKTOP...]}
shift
desktops=("$@")
((${#desktops[@]})) || desktops=(openbox xfwm4 mutter-x11 kwin mutter-wayland)

journeys='LaunchAtStartUpShowsTheBrowserFullScreenWithoutAClick|ATypedAddressNavigatesAndJoinsTheHistory'
journeys+='|TheFullScreenToggleShowsTheBarsEachMenuOptionAsksFor'
journeys+='|MinimiseBothHidesThePairBehindOneIconAndAClickBringsThemBack'
journeys+='|EveryOptionIsSavedAtOnceAndApplied|ExitSavesThePlaceAndTheNextStartPutsThePaletteExactlyThere'
# The palette's sizes, each whole inside the frame the window manager draws.
journeys+='|ShrinkGrowButtonSizesAndCustomiseGiveThePaletteItsSize'
# The browsers' answer to a set of the mode comes once the window manager holds it. (In
# single quotes one backslash escapes the dot: two matched no test at all.)
browsers='^Browsers/ConformanceLaunch\.ASetOfFullScreenIsAnsweredOnceTheWindowManagerHoldsIt/(WebshellX11|Chromium)( |$)'
cases="^Desktops/DesktopConformance\\..*/QtDesktop( |\$)|^Journeys\\.($journeys)(/webshell)?( |\$)|$browsers"
# The program itself as a user starts it, the splash on: its palette on the screen.
cases+='|^JorvProgram\.StartsWithItsPaletteOnScreenAndASecondStartEndsAtOnce$'
# On a Wayland session the user's Chromium must still open on XWayland: its launch, the
# toggle, a typed address, the exit, and the word the status line gives when its window
# is nowhere to be seen.
wayland='|^Browsers/ConformanceLaunch\.(ShowsThePageFullScreenWithTheChromeTheOptionsAskFor'
wayland+='|TheToggleLeavesAndEntersFullScreen)/Chromium( |$)'
wayland+='|^Journeys\.TheMsieButtonShowsTheHomePageFullScreenUnderThePalette/Chromium( |$)'
wayland+='|^ChromiumJourneys\.'

run_one() {
  local desktop=$1 log=$2 started pattern=$cases
  case "$desktop" in *-wayland) pattern+=$wayland ;; esac
  started=$(date +%s)
  # Each case runs once: a case that fails only at times is a fault to find, in the
  # program or in the case, not one to run again.
  JORV_DESKTOP=$desktop bash scripts/with-desktop.sh \
    ctest --test-dir "$build" --output-on-failure --timeout 300 -R "$pattern" >"$log" 2>&1
  local rc=$?
  echo "=== $desktop: $(($(date +%s) - started)) s, exit $rc" >>"$log"
  return $rc
}

logs=$(mktemp -d)
failed=()
for ((i = 0; i < ${#desktops[@]}; i += 2)); do
  pair=("${desktops[@]:i:2}")
  jobs_=()
  for desktop in "${pair[@]}"; do
    run_one "$desktop" "$logs/$desktop.log" &
    jobs_+=($!)
  done
  for j in "${!jobs_[@]}"; do
    wait "${jobs_[$j]}" || failed+=("${pair[$j]}")
    echo "=== ${pair[$j]}"
    cat "$logs/${pair[$j]}.log"
  done
done
rm -rf "$logs"
if ((${#failed[@]})); then
  echo "desktop-matrix: failed on ${failed[*]}" >&2
  exit 1
fi
