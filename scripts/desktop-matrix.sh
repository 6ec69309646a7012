#!/usr/bin/env bash
# The desktops users run: on each, the desktop conformance suite and the journeys a user
# takes first (launch at start-up, a typed address, the full-screen toggle, the tray, the
# options dialog, exit with "exit both"). The whole suite runs on openbox
# (scripts/test.sh). A desktop is a window manager or a whole session (with-desktop.sh
# names them all). Two desktops run at a time: their cases mostly wait on the window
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
# The keyboard alone, the palette reached from the full-screen page and back, and the
# pair never lost: the task bar where there is no tray, a tray that ends, a second start.
cases+='|^KeyboardJourney\.|^NeverLost\.'
# On a Wayland session the user's Chromium must still open on XWayland: its launch, the
# toggle, a typed address, the exit, and the word the status line gives when its window
# is nowhere to be seen.
wayland='|^Browsers/ConformanceLaunch\.(ShowsThePageFullScreenWithTheChromeTheOptionsAskFor'
wayland+='|TheToggleLeavesAndEntersFullScreen)/Chromium( |$)'
wayland+='|^Journeys\.TheMsieButtonShowsTheHomePageFullScreenUnderThePalette/Chromium( |$)'
wayland+='|^ChromiumJourneys\.'

# The cases a session still fails, left out of its run until they are mended: one ctest
# name pattern a line, under a comment that says what was expected and what the session
# does instead. Delete a line to switch its case on again; JORV_KNOWN_FAILURES=run runs
# them all, to see which are mended.
known_failures() {
  case "$1" in
    i3)
      cat <<'EOF'
# i3 keeps no _NET_WM_STATE_ABOVE (it is not in its _NET_SUPPORTED) and has no layer for
# it: a floating window is above the tiled ones, and a popup above the full-screen window
# it is transient for, by i3's own rules. The state the cases look for is never set, and a
# foreign tiled window kept above stays tiled.
^JorvProgram\.StartsWithItsPaletteOnScreenAndASecondStartEndsAtOnce$
^Desktops/DesktopConformance\.TopmostShowTakesNoActivationFromOwnOrForeignWindows/QtDesktop( |$)
# i3 raises a floating window only as it gives it the focus, and takes a raise the window
# asks for as a request for the focus (which would take the keyboard from the other
# program): a tip, or a dialog owned by the palette, shown without the activation stays
# below the palette in i3's _NET_CLIENT_LIST_STACKING.
^Desktops/DesktopConformance\.ATipIsRaisedAboveThePaletteWithoutActivation/QtDesktop( |$)
^Desktops/DesktopConformance\.AnOwnedWindowStaysAboveItsOwner/QtDesktop( |$)
# i3 sets no _NET_WM_ALLOWED_ACTIONS: no window is listed as resizable, though i3
# resizes a floating window by its border.
^Desktops/DesktopConformance\.ACaptionedWindowHasACaptionBarToDragItBy/QtDesktop( |$)
# i3 has no iconic state and no task bar: it answers a request to minimise by writing the
# normal state back, so a window minimised to the task bar stays on the screen, and the
# user's Chromium, asked to hide with the palette, stays shown.
^Desktops/DesktopConformance\.AWindowMinimisedToTheTaskBarIsListedThereUntilTheUserPicksIt/QtDesktop( |$)
^NeverLost\..*/Chromium( |$)
# Debian's i3 configuration binds Mod1+Down ("focus down"): Alt+Down reaches no program,
# and the location list does not open from the keys (F4 would open it).
^KeyboardJourney\.TheLocationListOpensOnTheNewestAddressAndEnterGoesThere$
# Not mended yet: the pair comes back from the tray (by a click, the key or a second
# start) with the page tiled, not full screen, while the palette shows "v". i3 ends a
# full screen when another window asks for the focus, and the toolkit asks for it for a
# window clicked while it is not its focus window: the click on "-" ended the page's full
# screen before the pair was hidden (i3's log: "_NET_ACTIVE_WINDOW: Window <palette>
# should be activated", then "disabling fullscreen for <the page>").
^Journeys\.MinimiseBothHidesThePairBehindOneIconAndAClickBringsThemBack/webshell( |$)
^NeverLost\.TheGlobalKeyReachesThePaletteFromTheFullScreenPageAndGoesBack/webshell( |$)
^NeverLost\.ASecondStartBringsTheFirstBackAndEnds/webshell( |$)
EOF
      ;;
  esac
}

run_one() {
  local desktop=$1 log=$2 started pattern=$cases excluded=() left_out
  case "$desktop" in *-wayland) pattern+=$wayland ;; esac
  if [ "${JORV_KNOWN_FAILURES:-}" != run ]; then
    mapfile -t excluded < <(known_failures "$desktop" | grep -v '^ *#' | grep .)
  fi
  left_out=$(IFS='|' && echo "${excluded[*]}")
  started=$(date +%s)
  # Each case runs once: a case that fails only at times is a fault to find, in the
  # program or in the case, not one to run again.
  JORV_DESKTOP=$desktop bash scripts/with-desktop.sh \
    ctest --test-dir "$build" --output-on-failure --timeout 300 -R "$pattern" \
    ${left_out:+-E "$left_out"} >"$log" 2>&1
  local rc=$?
  ((${#excluded[@]})) && echo "=== $desktop: ${#excluded[@]} known failures left out" >>"$log"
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
