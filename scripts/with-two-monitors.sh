#!/usr/bin/env bash
# Runs a command on a private desktop of two 1280x800 monitors side by side: mutter as a
# headless Wayland compositor, the command an X client of its XWayland. JORV_PRIMARY=left
# (the default) or right says which monitor is the primary. Passes the command's exit
# code on.
set -uo pipefail

source "$(dirname "$0")/private-home.sh" jorv-monitors
trap 'rm -rf "$scratch"' EXIT

# The journeys' screenshots of this desktop go to build/screenshots/two-monitors-<side>.
export JORV_DESKTOP="two-monitors-${JORV_PRIMARY:-left}"

# Inside the session: wait for XWayland's two monitors, make the chosen one primary,
# then run the command.
export QT_QPA_PLATFORM=xcb
inner=$(cat <<'INNER'
for _ in $(seq 200); do
  [ "$(xrandr --listmonitors 2>/dev/null | head -1)" = "Monitors: 2" ] && break
  sleep 0.05
done
outputs=($(xrandr --listmonitors | awk 'NR > 1 { print $NF }'))
if [ "${#outputs[@]}" != 2 ]; then
  echo "with-two-monitors: XWayland did not report two monitors" >&2
  exit 1
fi
# The outputs are listed left first.
case "${JORV_PRIMARY:-left}" in
  left) xrandr --output "${outputs[0]}" --primary ;;
  right) xrandr --output "${outputs[1]}" --primary ;;
  *) echo "with-two-monitors: JORV_PRIMARY is left or right" >&2; exit 2 ;;
esac
exec "$@"
INNER
)
dbus-run-session -- mutter --wayland --headless --virtual-monitor 1280x800 \
  --virtual-monitor 1280x800 -- bash -c "$inner" with-two-monitors "$@" \
  2>"$scratch/mutter.log"
rc=$?
[ "$rc" = 0 ] || tail -20 "$scratch/mutter.log" >&2
exit "$rc"
