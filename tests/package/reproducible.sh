#!/usr/bin/env bash
# Builds the package a second time, from a second copy of the tree in another, deeper folder,
# minutes after the first build, in another time zone, with another umask and with
# DEB_BUILD_OPTIONS=nocheck (no test built or run): the .deb and the -dbgsym .deb must be
# those of the first build (e2e_package_build) byte for byte. Then looks inside the first
# build's packages for what would make a build differ: no build folder named in any file,
# every file dated SOURCE_DATE_EPOCH (the date of debian/changelog's latest entry) or before,
# owned by root, in sorted order, and every gzip file (manual pages, changelog) with neither
# a name nor a time in its header.
#
#   tests/package/reproducible.sh PACKAGE_DIR
set -euo pipefail
first=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
epoch=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
arch=$(dpkg --print-architecture)
debs=(pomurika_${version}_$arch.deb pomurika-dbgsym_${version}_$arch.deb)
for deb in "${debs[@]}"; do
  [ -f "$first/$deb" ] || fail "no $first/$deb: e2e_package_build first"
done

# The second copy and its build folder under a folder that the builder (nobody, as root)
# can reach.
chmod 755 "$scratch"
folder=$scratch/a/second/clone/in/another/folder
mkdir -p "$folder" "$scratch/second"
chmod -R go+rx "$scratch/a"
bash "$source_dir/scripts/copy-tree.sh" "$source_dir" "$folder/pomurika"
started=$(date +%s)
if ! (umask 0002 && cd "$folder" &&
      TMPDIR=$folder TZ=Asia/Tokyo LANG=C.UTF-8 DEB_BUILD_OPTIONS=nocheck \
        bash "$folder/pomurika/scripts/build-deb.sh" "$scratch/second" "$folder/pomurika") \
     > "$scratch/build.log" 2>&1; then
  tail -n 60 "$scratch/build.log" >&2
  fail "the second build"
fi
echo "second build (nocheck, TZ=Asia/Tokyo, umask 0002, under $folder): $(($(date +%s) - started)) s"

different=()
for deb in "${debs[@]}"; do
  if cmp -s "$first/$deb" "$scratch/second/$deb"; then
    echo "same: $deb $(sha256sum < "$first/$deb" | cut -c1-64)"
  else
    different+=("$deb")
    echo "DIFFERENT: $deb" >&2
    mkdir -p "$scratch/x/first" "$scratch/x/second"
    dpkg-deb -R "$first/$deb" "$scratch/x/first/$deb"
    dpkg-deb -R "$scratch/second/$deb" "$scratch/x/second/$deb"
    diff -r "$scratch/x/first/$deb" "$scratch/x/second/$deb" >&2 || true
  fi
done
[ ${#different[@]} -eq 0 ] || fail "the second build differs: ${different[*]}"

# What would make another build differ, looked for in the first build's packages.
for deb in "${debs[@]}"; do
  root=$scratch/unpacked/$deb
  mkdir -p "$root"
  dpkg-deb -x "$first/$deb" "$root"
  # Build folders are made by scripts/build-deb.sh as .../pomurika-deb.XXXXXX; the compiler
  # is told to write ./ for them (dpkg-buildflags' fixfilepath). Debug sections are
  # compressed, so they are looked at uncompressed.
  while IFS= read -r -d '' debug; do
    objcopy --decompress-debug-sections "$debug" "$debug.plain"
  done < <(find "$root" -name '*.debug' -print0)
  if found=$(grep -r -a -l -e 'pomurika-deb\.' "$root"); then
    fail "$deb names its build folder in: ${found//$root/}"
  fi
  dpkg-deb --fsys-tarfile "$first/$deb" | /usr/bin/python3 -c '
import sys, tarfile
epoch, deb = int(sys.argv[1]), sys.argv[2]
members = tarfile.open(fileobj=sys.stdin.buffer, mode="r|").getmembers()
names = [m.name.encode() for m in members]
problems = [f"{m.name}: dated {m.mtime}, after {epoch}" for m in members if m.mtime > epoch]
problems += [f"{m.name}: owned by {m.uname}:{m.gname}" for m in members
             if (m.uid, m.gid, m.uname, m.gname) != (0, 0, "root", "root")]
if names != sorted(names):
    problems.append("the files are not in sorted order")
for p in problems:
    print(f"FAIL: {deb}: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
' "$epoch" "$deb" || fail "$deb: times, owners or order"
  while IFS= read -r -d '' gz; do
    header=$(od -A n -t x1 -N 8 "$gz" | tr -d ' \n')
    # ID1 ID2 CM FLG, then MTIME: no FNAME flag (0x08) and a zero time.
    [[ $header == 1f8b08* ]] || fail "${gz#$root}: not gzip"
    (( (0x${header:6:2} & 0x08) == 0 )) || fail "${gz#$root}: a file name in its gzip header"
    [ "${header:8:8}" = 00000000 ] || fail "${gz#$root}: a time in its gzip header"
  done < <(find "$root" -name '*.gz' -print0)
done
echo "reproducible: the same packages from both builds; no build folder, later date," \
     "other owner or gzip time inside; SOURCE_DATE_EPOCH $epoch"
