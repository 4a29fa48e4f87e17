#!/usr/bin/env bash
# A configure that failed or was interrupted leaves a cache without a generated build system;
# `make build` must configure again and build, not stop at "No rule to make target".
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# One small program that needs nothing else of the tree built: compiled and linked, it shows
# that the build system is there again with its compiler and flags. (The program's moc step
# would build every library the program links first: two minutes.)
target=${1:-e2e_entry}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source_dir" -B "$dir" >/dev/null
rm -f "$dir/Makefile" "$dir"/CMakeFiles/Makefile*
[ -f "$dir/CMakeCache.txt" ] || fail "the scratch configure left no cache"

out=$(make -C "$source_dir" --no-print-directory build BUILD="$dir" TARGETS="$target" 2>&1) ||
  { echo "$out" >&2; fail "make build after an interrupted configure"; }
[ -f "$dir/Makefile" ] || fail "make build did not configure again"
grep -q "Built target $target" <<<"$out" || { echo "$out" >&2; fail "$target was not built"; }
echo "make build configures again after an interrupted configure: ok"
