#!/usr/bin/env bash
# The tree on Debian 13 (trixie, Qt 6.8), as a family installing today gets it: a minimal
# Debian 13 root made by debootstrap from the package mirror this machine's apt already uses,
# kept in a cache folder and made anew when a week old; in it, a clean copy of the tree
# installs its packages (scripts/install-deps.sh test), runs `make build`, the unit tests,
# the main end-to-end scenarios on openbox and on GNOME (mutter, X11), the screen reader
# test, KDE Plasma 6 (KWin) and GNOME 48 on Wayland, and builds the Debian package as an
# ordinary user and checks it with lintian.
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
# The end-to-end tests run in the root; the rest of them run on Debian 12 only.
e2e_tests='^e2e_(startup|right_answer|wrong_answers|hints|desktop_openbox|desktop_mutter-x11|screen_reader_openbox|package_build|package)$'
# and Debian 13's own desktops on Wayland, the drill their Wayland client: KDE Plasma 6's
# KWin and GNOME 48.
e2e_tests+='|^e2e_(desktop|launched)_(kwin|gnome)-wayland$|^e2e_(sound|screen_reader)_gnome-wayland$'
e2e_tests+='|^e2e_scaled_weston$'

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

source "$here/debian-root.sh"
take_root debian13
make_root "$suite"
run_mode "$@"
copy_tree_into_root
in_root bash scripts/debian13.sh inside
