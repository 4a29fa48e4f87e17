#!/usr/bin/env bash
# The Debian package built, with its unit tests, on Debian 12 of another architecture
# (armhf, arm64, s390x, i386, ...), where byte order, word size, char signedness and Debian's
# own build of Qt differ: a minimal Debian 12 root of that architecture made by debootstrap
# from the mirror this machine's apt already uses, run through qemu-user-static, kept in a
# cache folder and made anew when a week old; in it, a clean copy of the tree installs its
# build packages and dpkg-buildpackage runs as nobody (dh_auto_test runs the unit tests).
# A quarter of an hour for armhf on three cores, under emulation: no part of make test.
#
#   scripts/foreign-arch.sh ARCH                 the build, as root or through sudo
#   scripts/foreign-arch.sh ARCH run COMMAND...  a command in the root's copy of the tree as
#                                                the build left it (the build folder is obj-*)
#
# JOBS (the number of cores by default) sets DEB_BUILD_OPTIONS=parallel=JOBS. The root lives
# in $POMURIKA_CACHE (by default $XDG_CACHE_HOME/pomurika, ~/.cache/pomurika) as
# foreign-ARCH-root, the build's log beside it as foreign-ARCH.log. Everything runs in mount
# and process namespaces of its own, so its mounts and processes end with it.
set -euo pipefail
suite=bookworm
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)

if [ "${1:-}" = inside ]; then
  # In the root, as root, from the copy of the tree.
  cd "$source_dir"
  export DEBIAN_FRONTEND=noninteractive
  # man-db would index its pages after every install: minutes under emulation, of no use here.
  echo 'man-db man-db/auto-update boolean false' | debconf-set-selections
  apt-get update -q
  apt-get install -y -q --no-install-recommends dpkg-dev fakeroot
  apt-get build-dep -y -q --no-install-recommends ./
  # Never build as root; dpkg-buildpackage writes the .deb in the folder above the tree.
  chown -R nobody:nogroup /src
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp LANG=C.UTF-8 \
    DEB_BUILD_OPTIONS="parallel=$JOBS" dpkg-buildpackage -us -uc -b
fi

arch=${1:-}
# The emulator for each of Debian 12's architectures; none where this machine runs it itself.
host_arch=$(dpkg --print-architecture)
case $arch in
  "$host_arch") qemu= ;;
  i386) if [ "$host_arch" = amd64 ]; then qemu=; else qemu=i386; fi ;;
  amd64) qemu=x86_64 ;;
  arm64) qemu=aarch64 ;;
  armhf | armel) qemu=arm ;;
  ppc64el) qemu=ppc64le ;;
  s390x | mips64el | mipsel) qemu=$arch ;;
  *) echo "usage: $0 ARCH [run COMMAND...]   (ARCH: armhf, arm64, s390x, i386, ...)" >&2
     exit 2 ;;
esac
shift

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 ||
    { echo "The $arch root needs root, and sudo is not here" >&2; exit 1; }
  exec sudo --preserve-env=POMURIKA_CACHE,XDG_CACHE_HOME,JOBS bash "$0" "$arch" "$@"
fi

# What this machine needs to make and enter the root: the emulator's handler is registered
# with the F flag, so the kernel holds it open and the root needs no copy of it.
binfmt=/proc/sys/fs/binfmt_misc
if [ -n "$qemu" ] && [ ! -e "$binfmt/status" ]; then
  echo "Mounting binfmt_misc at $binfmt"
  mount -t binfmt_misc binfmt_misc "$binfmt"
fi
missing=()
command -v debootstrap >/dev/null 2>&1 || missing+=(debootstrap)
if [ -n "$qemu" ]; then
  [ -x "/usr/bin/qemu-$qemu-static" ] || missing+=(qemu-user-static)
  command -v update-binfmts >/dev/null 2>&1 || missing+=(binfmt-support)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing on this machine: ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ -n "$qemu" ]; then
  handler=$binfmt/qemu-$qemu
  if [ ! -e "$handler" ]; then
    echo "Registering qemu-$qemu-static with the kernel (update-binfmts)"
    update-binfmts --enable "qemu-$qemu"
  fi
  if [ "$(head -n 1 "$handler")" != enabled ]; then
    echo "Enabling the kernel's qemu-$qemu handler"
    echo 1 >"$handler"
  fi
  grep -q '^flags:.*F' "$handler" ||
    { echo "$handler has no F flag: the root cannot reach its emulator" >&2; exit 1; }
fi

source "$here/debian-root.sh"
take_root "foreign-$arch"
log=$cache/foreign-$arch.log
make_root "$suite" "$arch"
run_mode "$@"
copy_tree_into_root
started=$SECONDS
status=0
in_root bash scripts/foreign-arch.sh inside 2>&1 | tee "$log" || status=$?
took="$(( (SECONDS - started) / 60 )) min"
echo
if [ $status -eq 0 ]; then
  echo "$arch: the package built and its unit tests passed, in $took (log: $log)"
else
  sed -n '/The following tests FAILED/,/^Errors while running CTest/p' "$log"
  echo "$arch: the package did NOT build (exit $status after $took; log: $log)"
  echo "The tree as the build left it: $0 $arch run COMMAND..."
fi
exit $status
