#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those. The names are the same on
# Debian 12 and Debian 13; where one differs, it is chosen here, once.
#   install-deps.sh run      what building and running the drill need (make run, make build)
#   install-deps.sh package  that, and what building the Debian package adds (make package)
#   install-deps.sh test     all that, and what the tests add (make test)
set -euo pipefail

run_packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # the X11 requests that Qt has no call for; one drill per session over the session bus;
  # the wrong answer's sound through the desktop's sound theme
  libxcb1-dev libqt6dbus6 libcanberra-dev
  # `make build` builds the unit tests too, which play the window system's part through
  # Qt's platform interface
  qt6-base-private-dev
  # a faster linker for the build folders: a one-line change relinks every test program
  lld
  # build: the fonts are trimmed to the characters the program shows (tools/make_fonts.py),
  # from Debian's fonts, by Debian's fontTools: the full Japanese fonts cost 2 MiB of memory;
  # munkres meets the dependency that would otherwise bring all of SciPy
  python3-fonttools python3-munkres
  # run and build: the xcb platform plugin and the Japanese fonts (kana are boxes without
  # them; the build trims copies of them, and they draw anything else); the rosette is a
  # vector drawing (Qt SVG, brought by qt6-svg-dev)
  qt6-qpa-plugins fonts-ipafont-gothic fonts-dejavu-core
  # run: Qt's Wayland platform, on which the drill runs where the session is Wayland
  qt6-wayland
  # run: the wrong answer's sound, heard through the desktop's sound server and theme
  libcanberra-pulse sound-theme-freedesktop
  # `make run` without a display: a virtual one with a window manager, and its screenshots
  xvfb xauth x11-utils openbox imagemagick
)

package_packages=(
  # dpkg-buildpackage with debhelper's CMake build
  build-essential dpkg-dev debhelper
)

test_packages=(
  # the end-to-end tests act through XTEST and read the accessibility tree
  xdotool python3 python3-xlib python3-numpy python3-pil python3-gi gir1.2-atspi-2.0
  at-spi2-core dbus
  # the test that the program writes no file and opens no network socket
  strace
  # the desktops that the end-to-end tests run on: GNOME (mutter, GNOME Shell) and KDE
  # (KWin with the Breeze decoration, without which it draws no borders), on X11 and, nested
  # on an Xvfb, on Wayland, GNOME's with XWayland for Orca; xrandr grows a virtual screen;
  # Weston
  mutter gnome-shell kwin-x11 kwin-wayland kwin-style-breeze xwayland x11-xserver-utils weston
  # the light desktops of school computers, each with its own bar: Xfce's window manager and
  # panel, IceWM, Fluxbox with the wallpaper setter it recommends (without one its start
  # shows an error window)
  xfwm4 xfce4-panel icewm fluxbox hsetroot
  # i3, tiling, with its bar and the status line that Debian's configuration puts in it
  i3-wm i3status
  # Wayland compositors with no XWayland: cage, a kiosk compositor that runs the drill
  # alone, and sway, tiling, with its bar; the test's launcher, a Wayland client that asks
  # for an activation token
  cage sway libwayland-dev wayland-protocols
  # the Debian package checked by Debian's and freedesktop's tools, its installed form by
  # autopkgtest
  file lintian desktop-file-utils appstream autopkgtest
  # the drill heard through Debian's screen reader: Orca speaking through speech-dispatcher's
  # dummy module on ALSA's null device; with the espeak-ng module a desktop has beside it,
  # without which speech-dispatcher 0.12 (Debian 13) may end at start as it loads modules
  orca speech-dispatcher speech-dispatcher-espeak-ng
  # typing through a Japanese input method: ibus with Mozc, as on most Japanese desktops
  ibus ibus-mozc
  # the wrong answer heard: a sound server of the test's own with a null sink, recorded;
  # GNOME's settings portal, through which the drill hears the event-sound switch on Wayland
  pulseaudio pulseaudio-utils xdg-desktop-portal xdg-desktop-portal-gnome
  # the tree on Debian 13 too, in a root of its own (scripts/debian13.sh)
  debootstrap
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|package|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
