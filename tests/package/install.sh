#!/usr/bin/env bash
# Checks the .deb that e2e_package_build made with dpkg-buildpackage (scripts/build-deb.sh)
# with Debian's own tools: lintian on the package and on the .changes (no error, no warning),
# desktop-file-validate and appstreamcli on the files it installs, the copyright file against
# debian/copyright; the files it must hold, the versions that must agree, a stripped program.
# Then unpacks it into a scratch root and starts the installed program on Xvfb: the main
# window must appear.
#
#   tests/package/install.sh PACKAGE_DIR
set -euo pipefail
packages=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
id=org.pomurika.pomurika
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(pomurika VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)" = "$version" ] ||
  fail "debian/changelog's latest entry is not $version (project() in CMakeLists.txt)"
arch=$(dpkg --print-architecture)
deb=$packages/pomurika_${version}_$arch.deb
changes=$packages/pomurika_${version}_$arch.changes
for file in "$deb" "$changes" "$packages/pomurika-dbgsym_${version}_$arch.deb"; do
  [ -f "$file" ] || fail "no $file: $(ls "$packages" 2>/dev/null)"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "the package's section is not education"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libqt6svg6 qt6-qpa-plugins qt6-wayland fonts-ipafont-gothic \
              fonts-dejavu-core libcanberra0 libcanberra-pulse sound-theme-freedesktop; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    fail "the package does not depend on $needed: $depends"
done

# lintian's exit status also covers its own failures; its E: and W: lines are the verdict.
# The .changes brings the .deb, the -dbgsym .deb and the .buildinfo with it.
for target in "$deb" "$changes"; do
  if ! report=$(lintian --fail-on error,warning "$target" 2>&1) ||
     grep -q '^[EW]: ' <<<"$report"; then
    echo "$report" >&2
    fail "lintian $(basename "$target")"
  fi
  grep -v '^running with root privileges' <<<"$report" || true
done
echo "lintian: no error, no warning on $(basename "$deb") and $(basename "$changes")"

dpkg-deb -x "$deb" "$root"
for file in usr/bin/pomurika usr/share/applications/$id.desktop \
            usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/doc/pomurika/copyright usr/share/doc/pomurika/changelog.gz \
            usr/share/man/man6/pomurika.6.gz usr/share/man/ja/man6/pomurika.6.gz; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "no $size px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "$icon is not $size px"
done
[[ "$(file -b "$root/usr/bin/pomurika")" == *", stripped"* ]] || fail "the program is not stripped"

# The version is written in more places; they must all say the same.
changelog=$(zcat "$root/usr/share/doc/pomurika/changelog.gz")
[[ "${changelog%%$'\n'*}" == "pomurika ($version) "* ]] ||
  fail "the changelog's latest entry is not $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream file has no release $version"
for page in man6 ja/man6; do
  manual=$(zcat "$root/usr/share/man/$page/pomurika.6.gz")
  grep -q "^\.TH POMURIKA 6 .*\"pomurika $version\"" <<<"$manual" ||
    fail "the manual page $page/pomurika.6 is not for $version"
done

desktop=$root/usr/share/applications/$id.desktop
grep -qx 'Name=ぽむりか' "$desktop" || fail "menu name"
grep -q '^Categories=.*Education' "$desktop" || fail "category"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry's icon is not $id"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"

# The metainfo alone, then with the menu entry and icons that it names around it. Both are
# clean today, so even an informational or pedantic line (a content rating gone) fails, but
# one: AppStream 1.0 (Debian 13) calls <developer_name> old beside <developer>, which
# AppStream 0.16 (Debian 12) does not know, so the entry keeps the tag that both read.
legacy='^I: [^ ]+: (developer-name-tag-deprecated|developer-info-missing)$'
for check in "validate --pedantic --no-net $root/usr/share/metainfo/$id.metainfo.xml" \
             "validate-tree --pedantic --no-net $root"; do
  # shellcheck disable=SC2086
  out=$(appstreamcli $check 2>&1) || fail "appstreamcli $check: $out"
  if grep -Ev "$legacy" <<<"$out" | grep -Eq '^[EWIP]: '; then fail "appstreamcli $check: $out"; fi
done

/usr/bin/python3 "$here/check_copyright.py" "$source_dir/debian/copyright" \
  "$root/usr/share/doc/pomurika/copyright"

/usr/bin/python3 "$here/../e2e/scenarios.py" startup "$root/usr/bin/pomurika"
echo "package checks, installs and starts: ok"
