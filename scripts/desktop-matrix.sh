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
cases="^Desktops/DesktopConformance\\..*/QtDesktop( |\$)|^Journeys\\.($journeys)\$"

# Faults still open on a desktop, left out of its run until mended (each is written up
# in the issue); the cases run everywhere else.
open_faults() {
  local faults=()
  case "$1" in
    # The MSIE button's click that launches the browser is lost when the palette comes up
    # minimised (below), so the tray journeys have no browser to hide.
    kwin)
      faults+=(MinimiseBothHidesThePairBehindOneIconAndAClickBringsThemBack
        ExitSavesThePlaceAndTheNextStartPutsThePaletteExactlyThere)
      ;;
  esac
  case "$1" in
    # The active full-screen window loses the activation to the topmost palette shown,
    # and an active foreign window to the tip raised over the palette.
    xfwm4)
      faults+=(AForeignFullScreenWindowStaysFullScreenUnderTheTopmostPalette
        ATipIsRaisedAboveThePaletteWithoutActivation)
      ;;
    # kwin minimises a window it takes on as transient for windows none of which is shown,
    # and the toolkit names the program's leader window there at each map: at times the
    # palette comes up minimised at start (the click on its launch button is lost) or
    # when shown again after a hide.
    kwin)
      faults+=(TopmostShowTakesNoActivationFromOwnOrForeignWindows
        ATypedAddressNavigatesAndJoinsTheHistory EveryOptionIsSavedAtOnceAndApplied)
      ;;
  esac
  case "$1" in
    # Toggled back from full screen, the browser is at times not maximised: the maximise
    # can reach the window manager before the browser has left full screen.
    mutter-x11 | kwin | mutter-wayland) faults+=(TheFullScreenToggleShowsTheBarsEachMenuOptionAsksFor) ;;
  esac
  case "$1" in
    # At times the topmost palette is not in the window manager's above layer yet.
    mutter-x11) faults+=(TopmostShowTakesNoActivationFromOwnOrForeignWindows) ;;
    # The topmost palette shown over an owned dialog is at times not above it yet.
    mutter-wayland) faults+=(TopmostShowTakesNoActivationFromOwnOrForeignWindows) ;;
  esac
  local IFS='|'
  echo "${faults[*]}"
}

run_one() {
  local desktop=$1 log=$2 started known
  started=$(date +%s)
  known=$(open_faults "$desktop")
  # A case that fails runs once more (both runs are in the log): these window managers,
  # on a loaded machine, at times answer later than the cases wait; a fault that is there
  # each time still fails the run.
  JORV_DESKTOP=$desktop bash scripts/with-desktop.sh \
    ctest --test-dir "$build" --output-on-failure --timeout 300 --repeat until-pass:2 \
    -R "$cases" ${known:+-E "$known"} >"$log" 2>&1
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
