#!/usr/bin/env bash
# The tree on Debian 13 (trixie, Qt 6.8), as a family installing today gets it: a minimal
# Debian 13 root made by debootstrap from the package mirror this machine's apt already uses,
# kept in a cache folder and made anew when a week old; in it, a clean copy of the tree
# installs its packages (scripts/install-deps.sh test), runs `make build`, the unit tests,
# the main end-to-end scenarios on openbox and on GNOME (mutter, X11), the screen reader
# test, and builds the Debian package as an ordinary user and checks it with lintian.
#
#   scripts/debian13.sh                 the stage, as root or through sudo
#   scripts/debian13.sh run COMMAND...  a command in the root's copy of the tree as the last
#                                       stage left it (cd build && ctest -R ... after a failure)
#
# The root lives in $POMURIKA_CACHE (by default $XDG_CACHE_HOME/pomurika, ~/.cache/pomurika).
# Everything runs in mount and process namespaces of its own: whatever happens, its mounts
# and every process started in the root end with it.
set -euo pipefail
suite=trixie
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
max_age_days=7
# The end-to-end tests run in the root; the rest of them run on Debian 12 only.
e2e_tests='^e2e_(startup|right_answer|wrong_answers|hints|desktop_openbox|desktop_mutter-x11|screen_reader_openbox|package_build|package)$'

if [ "${1:-}" = inside ]; then
  # In the root, from the copy of the tree.
  cd "$source_dir"
  bash scripts/install-deps.sh test
  make build
  cd build
  # The end-to-end tests run whatever the unit tests give.
  status=0
  ctest --output-on-failure -L unit || status=1
  ctest --output-on-failure -R "$e2e_tests" || status=1
  exit $status
fi

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 ||
    { echo "The Debian 13 root needs root, and sudo is not here" >&2; exit 1; }
  exec sudo --preserve-env=POMURIKA_CACHE,XDG_CACHE_HOME,JOBS bash "$0" "$@"
fi

cache=${POMURIKA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pomurika}
root=$cache/debian13-root
mkdir -p "$cache"
# One run at a time uses the root.
exec 9>"$cache/debian13.lock"
flock 9

# The Debian mirror this machine's apt reads its own release from, and its security archive.
host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
sites=$(apt-get indextargets --format '$(SITE) $(CODENAME) $(ORIGIN)' 'Identifier: Packages')
mirror=$(awk -v c="$host_codename" '$2 == c && $3 == "Debian" { print $1; exit }' <<<"$sites")
security=$(awk -v c="$host_codename-security" '$2 == c { print $1; exit }' <<<"$sites")
[ -n "$mirror" ] || {
  echo "apt reads no Debian mirror for $host_codename here (apt-get indextargets):" >&2
  echo "$sites" >&2
  exit 1
}

# New mount and process namespaces, ended with every process in them when the namespaces'
# first process ends, or this script does, however it ends (killed too).
namespaces=(setpriv --pdeathsig KILL
            unshare --mount --pid --fork --kill-child --propagation private)

made=$root/.pomurika-made
if [ ! -f "$made" ] || [ -n "$(find "$made" -mtime +$((max_age_days - 1)) -print)" ]; then
  echo "Making a Debian 13 root from $mirror in $root"
  rm -rf "$root.new"
  # debootstrap mounts in the root as it works: in a namespace of its own, those mounts end
  # with it even if it is stopped half way.
  "${namespaces[@]}" debootstrap --variant=minbase "$suite" "$root.new" "$mirror"
  # Services that packages would start as they install are not started in the root.
  printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  rm -rf "$root"
  mv "$root.new" "$root"
  touch "$made"
fi

{
  echo "deb $mirror $suite main"
  echo "deb $mirror $suite-updates main"
  if [ -n "$security" ]; then echo "deb $security $suite-security main"; fi
} >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The root's own /proc, /sys, /dev and an empty /tmp, in a mount namespace that ends with this
# run, and a process namespace whose every process is ended with it.
in_root() {
  local environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb
                     JOBS="${JOBS:-$(nproc)}")
  "${namespaces[@]}" bash -euo pipefail -c '
    root=$1; count=$2; shift 2
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -p "$root/run/lock" "$root/run/user"
    chroot "$root" env -i "${@:1:count}" bash -c "cd /src/pomurika && exec \"\$@\"" - \
      "${@:count+1}"
  ' in-root "$root" "${#environment[@]}" "${environment[@]}" "$@"
}

if [ "${1:-}" = run ]; then
  shift
  [ -d "$root/src/pomurika" ] || { echo "No Debian 13 root with a tree yet: make test-debian13" >&2; exit 1; }
  in_root "$@"
  exit
fi

# A clean copy of the tree as it stands in its work tree.
rm -rf "$root/src"
mkdir -p "$root/src/pomurika"
bash "$here/copy-tree.sh" "$source_dir" "$root/src/pomurika"
in_root bash scripts/debian13.sh inside
