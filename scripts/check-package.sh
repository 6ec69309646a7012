#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks it as a user would
# meet it: its dependencies, lintian, the desktop entry, and the unpacked tree starting
# on the current X desktop with the palette and the browser shown. Run it on a private
# desktop: bash scripts/with-desktop.sh bash scripts/check-package.sh build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

fail() { echo "check-package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls -t "$build"/jorv_*.deb | head -1)
echo "check-package: $deb"

info=$(dpkg-deb --info "$deb")
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
for needed in libqt6widgets6 libqt6webenginewidgets6 libgl1-mesa-dri libx11-6 libxtst6; do
  echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done

lintian --fail-on error,warning "$deb" || fail "lintian reports errors"

scratch=$(mktemp -d /tmp/jorv-package.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  pkill -f "$scratch/usr/libexec/jorv/webshell" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$scratch"
for f in usr/bin/jorv usr/libexec/jorv/webshell usr/share/applications/jorv.desktop \
         usr/share/metainfo/org.example.jorv.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/jorv.png usr/share/doc/jorv/README.md \
         usr/share/doc/jorv/copyright usr/share/man/man1/jorv.1.gz; do
  [ -e "$scratch/$f" ] || fail "the package lacks /$f"
done
desktop-file-validate "$scratch/usr/share/applications/jorv.desktop" || fail "desktop entry invalid"
# Errors and warnings fail; the pedantic notes do not.
(cd "$scratch" && appstreamcli validate --no-net usr/share/metainfo/org.example.jorv.metainfo.xml) \
  || fail "AppStream metainfo invalid"
[ "$("$scratch/usr/bin/jorv" --version)" = "jorv $(sed -n 's/^project(jorv VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] \
  || fail "jorv --version says $("$scratch/usr/bin/jorv" --version)"

# The unpacked programs start: a fresh home whose settings launch the browser at once.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$XDG_CONFIG_HOME/JORV"
printf '[JORV/Options]\nDefaultLaunch=-1\nShowSplash=0\n' >"$XDG_CONFIG_HOME/JORV/settings.ini"
"$scratch/usr/bin/jorv" >"$scratch/jorv.log" 2>&1 &
pids+=($!)
wait_for() {  # wait_for <what> <xdotool search arguments...>
  local what=$1; shift
  for _ in $(seq 150); do
    xdotool search --onlyvisible "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$scratch/jorv.log" >&2
  fail "$what did not appear"
}
wait_for "the palette" --name '^ *JORV$'
wait_for "the browser" --class webshell
browser=$(xdotool search --onlyvisible --class webshell | head -1)
for _ in $(seq 100); do
  xprop -id "$browser" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && break
  sleep 0.1
done
xprop -id "$browser" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "the browser is not full screen"
sleep 1  # the page paints
mkdir -p "$build/screenshots"
import -window root "$build/screenshots/package.png" 2>/dev/null || true
[ ! -s "$scratch/jorv.log" ] || { cat "$scratch/jorv.log" >&2; fail "jorv was not quiet"; }
echo "check-package: the package installs, starts and shows the palette and the browser"
