#!/usr/bin/env bash
# Copies the source tree as it stands in its work tree into DEST (made if missing): the files
# git tracks and the new ones it does not ignore, so no build folder, no .git. Where SOURCE
# is no git work tree: everything but .git, build/, build-*/, obj-*/ and debian/.debhelper/.
#
#   scripts/copy-tree.sh SOURCE DEST
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE DEST" >&2; exit 2; }
source_dir=$1
mkdir -p "$2"
dest=$(cd "$2" && pwd)
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" &&
   git ls-files -z --cached --others --exclude-standard --deduplicate |
   while IFS= read -r -d '' file; do
     # A file deleted in the work tree but not yet in git's index is left out.
     if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
   done | tar --null --no-recursion -T - -cf -) | tar -C "$dest" -xf -
else
  tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' \
      --exclude='./obj-*' --exclude=./debian/.debhelper -cf - . | tar -C "$dest" -xf -
fi
