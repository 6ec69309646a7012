#!/usr/bin/env bash
# Installs, idempotently, every Debian package that building, running and testing JORV
# needs. Safe to run again; installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin
  # webshell's own translations are compiled with Qt 6's lrelease; the toolkit's own
  # (its standard dialogs, the engine's texts) come with its translations package.
  qt6-l10n-tools qt6-translations-l10n
  libgl1-mesa-dri libx11-dev libxtst-dev
  xvfb openbox trayer xdotool x11-utils fonts-dejavu-core
  # Two monitors: mutter's headless Wayland session with XWayland, and xrandr to pick
  # the primary one.
  mutter xwayland dbus-daemon x11-xserver-utils
  imagemagick lintian desktop-file-utils appstream dpkg-dev wmctrl
  # The desktops users run, each started on demand by with-desktop.sh (JORV_DESKTOP):
  # Xfce's, GNOME's on X and on Wayland (with XWayland), and KDE's with its Breeze frames.
  xfwm4 mutter xwayland kwin-x11 kwin-style-breeze dbus dbus-bin
  # Whole sessions on a private display, each started on demand by with-session.sh
  # (JORV_DESKTOP): Xfce, Plasma on X11, GNOME Shell on X11 and on Wayland with the
  # AppIndicator tray, Plasma on Wayland (kwin_wayland, plasmashell on Wayland), i3 with
  # i3bar; python3 reads the XEmbed tray's owner.
  xfce4-session xfce4-panel xfdesktop4 xfce4-settings xfconf xfce4-notifyd
  plasma-workspace plasma-desktop
  gnome-shell gnome-shell-extension-appindicator gnome-screenshot
  kwin-wayland plasma-workspace-wayland qtwayland5 i3-wm i3status python3
  # The accessibility bus and its client library, for the test that reads the program as a
  # screen reader does.
  dbus at-spi2-core libatspi2.0-dev
  # The second browser class steers the user's Chromium; its tests and the benchmarks
  # start Debian's.
  chromium
  # The fuzzers: clang with its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
