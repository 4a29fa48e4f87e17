#!/usr/bin/env bash
# Runs the three test stages, the plain build with every test, the sanitizer build with the
# unit tests and the tree on Debian 13 (scripts/debian13.sh), each whatever the others give;
# prints how each went and how long it took, and fails at the end if any failed.
set -uo pipefail
make=${1:-make}
names=("plain build, unit and end-to-end tests" "sanitizer build, unit tests"
       "Debian 13: build, tests, package")
targets=(test-plain test-sanitize test-debian13)
results=()
failed=0
for i in "${!targets[@]}"; do
  start=$SECONDS
  if $make "${targets[$i]}"; then verdict=passed; else verdict=FAILED; failed=1; fi
  took=$((SECONDS - start))
  results+=("$(printf '%-42s %-7s in %d min %02d s' "${names[$i]}:" "$verdict" \
    $((took / 60)) $((took % 60)))")
done
echo
echo "== make test =="
printf '%s\n' "${results[@]}"
exit $failed
