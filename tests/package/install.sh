#!/usr/bin/env bash
# Builds the .deb, installs it into a scratch root and starts the installed program on Xvfb:
# the main window must appear.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

(cd "$build" && cpack -G DEB >/dev/null)
deb=$build/pomurika.deb
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic; do
  case "$depends" in *"$needed"*) ;; *) echo "FAIL: the package does not depend on $needed" >&2; exit 1;; esac
done
dpkg-deb -x "$deb" "$root"
for file in usr/bin/pomurika usr/share/applications/pomurika.desktop \
            usr/share/icons/hicolor/32x32/apps/pomurika.png; do
  [ -e "$root/$file" ] || { echo "FAIL: $file is not in the package" >&2; exit 1; }
done
grep -qx 'Name=ぽむりか' "$root/usr/share/applications/pomurika.desktop" || { echo "FAIL: menu name" >&2; exit 1; }
grep -q '^Categories=.*Education' "$root/usr/share/applications/pomurika.desktop" || { echo "FAIL: category" >&2; exit 1; }
/usr/bin/python3 "$here/../e2e/scenarios.py" startup "$root/usr/bin/pomurika"
echo "package installs and starts: ok"
