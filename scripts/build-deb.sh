#!/usr/bin/env bash
# Builds the Debian package, the one way: dpkg-buildpackage -us -uc -b, in a scratch copy of
# the tree, as an ordinary user, then copies the .deb, the -dbgsym .deb, the .buildinfo and
# the .changes into OUTDIR. The tree is left as it was: no debian/.debhelper, obj-* or ../*.deb.
#
#   scripts/build-deb.sh OUTDIR [SOURCE_DIR]
#
# SOURCE_DIR (this script's tree by default) is copied as it stands in its work tree
# (scripts/copy-tree.sh: no .git, no build folders) into a new folder under TMPDIR (/tmp).
# As root the build runs as nobody:nogroup with no supplementary groups, in a copy owned by
# nobody. The build sees a clean environment: Debian's PATH (no /usr/local), a scratch HOME,
# and from the caller only DEB_BUILD_OPTIONS, DEB_BUILD_PROFILES, LANG, LC_ALL and TZ (and
# its umask). dpkg-buildpackage's output goes to standard output.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUTDIR [SOURCE_DIR]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "${2:-$here/..}" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pomurika-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# dpkg-buildpackage writes the .deb beside the source folder, so the folder is a level down.
tree=$scratch/pomurika
mkdir "$tree" "$scratch/home"

bash "$here/copy-tree.sh" "$source_dir" "$tree"

as_builder=()
if [ "$(id -u)" -eq 0 ]; then
  # Never build as root: nobody owns the copy and builds it.
  chown -R nobody:nogroup "$scratch"
  as_builder=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scratch/home")
for name in DEB_BUILD_OPTIONS DEB_BUILD_PROFILES LANG LC_ALL TZ; do
  if [ -n "${!name:-}" ]; then environment+=("$name=${!name}"); fi
done

(cd "$tree" &&
 "${as_builder[@]}" env -i "${environment[@]}" dpkg-buildpackage -us -uc -b -Jauto)

version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
shopt -s nullglob
made=("$scratch"/pomurika*_"$version"_*.deb "$scratch"/pomurika_"$version"_*.buildinfo
      "$scratch"/pomurika_"$version"_*.changes)
[ ${#made[@]} -ge 3 ] || { echo "dpkg-buildpackage made no package" >&2; exit 1; }
for file in "${made[@]}"; do
  rm -f "$out/$(basename "$file")"
  cp "$file" "$out/"
done
printf 'built: %s\n' "${made[@]/#$scratch/$out}"
