#!/usr/bin/env bash
# Runs the package's autopkgtest (debian/tests/control) with Debian's runner on this machine
# (the null testbed), as Debian's CI would on a fresh one: it installs the .deb that
# e2e_package_build made, with the test's dependencies, and runs the test from a copy of the
# source tree against the installed /usr/bin/pomurika. autopkgtest removes its apt source
# and pin itself; this script then purges the package, and any package that came with it,
# so the machine is left as it was.
#
#   tests/package/autopkgtest.sh PACKAGE_DIR
#
# Needs root (the null testbed installs packages); it skips (status 77) when not root or
# when pomurika is already installed here, which it would replace and could not put back.
set -euo pipefail
packages=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: autopkgtest's null testbed installs the package: run as root"
  exit 77
fi
if dpkg-query -W -f='${db:Status-Abbrev}' pomurika 2>/dev/null | grep -q '^[ih]'; then
  echo "SKIP: pomurika is installed on this machine; the test would replace it"
  exit 77
fi
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
deb=$packages/pomurika_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: e2e_package_build first"

scratch=$(mktemp -d)
# What is installed: name and version of each package, and apt's sources and pins.
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' |
              awk '$1 ~ /^[ih]/ { print $2, $3 }' | LC_ALL=C sort; }
apt_config() { ls -l /etc/apt/sources.list.d /etc/apt/preferences.d; }
installed > "$scratch/before"
apt_config > "$scratch/apt-before"
restore() {
  installed > "$scratch/after"
  mapfile -t added < <(LC_ALL=C join -v 2 "$scratch/before" "$scratch/after" | cut -d' ' -f1)
  if [ ${#added[@]} -gt 0 ]; then
    echo "removing what the test installed: ${added[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -q \
      "${added[@]}" > "$scratch/purge.log" 2>&1 || { cat "$scratch/purge.log" >&2; return 1; }
  fi
  installed > "$scratch/after"
  apt_config > "$scratch/apt-after"
  if ! cmp -s "$scratch/before" "$scratch/after"; then
    diff "$scratch/before" "$scratch/after" >&2
    echo "FAIL: the installed packages are not those before the test" >&2
    return 1
  fi
  if ! cmp -s "$scratch/apt-before" "$scratch/apt-after"; then
    diff "$scratch/apt-before" "$scratch/apt-after" >&2
    echo "FAIL: apt's sources or pins changed" >&2
    return 1
  fi
}
trap 'status=$?; restore || status=1; rm -rf "$scratch"; exit $status' EXIT

# A copy of the tree without build folders: autopkgtest copies what it is given.
bash "$source_dir/scripts/copy-tree.sh" "$source_dir" "$scratch/pomurika"
status=0
autopkgtest --output-dir "$scratch/out" "$deb" "$scratch/pomurika" -- null \
  > "$scratch/autopkgtest.log" 2>&1 || status=$?
# The test's own output and the verdict; autopkgtest's whole log when it failed.
if [ "$status" -ne 0 ]; then
  cat "$scratch/autopkgtest.log" "$scratch/out/log" >&2 2>/dev/null || true
  fail "autopkgtest ended with status $status"
fi
cat "$scratch/out/right-answer-stdout" 2>/dev/null || true
grep -q '^right-answer  *PASS' "$scratch/out/summary" || fail "no PASS for right-answer"
echo "autopkgtest: $(tr -s ' ' < "$scratch/out/summary" | paste -sd ';')"
