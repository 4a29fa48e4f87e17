#!/usr/bin/env bash
# Runs both test stages, the plain build with every test and the sanitizer build with the
# unit tests, whatever the first gives; prints how each went and how long it took, and fails
# at the end if either failed.
set -uo pipefail
make=${1:-make}
names=("plain build, unit and end-to-end tests" "sanitizer build, unit tests")
targets=(test-plain test-sanitize)
results=()
failed=0
for i in "${!targets[@]}"; do
  start=$SECONDS
  if $make "${targets[$i]}"; then verdict=passed; else verdict=FAILED; failed=1; fi
  took=$((SECONDS - start))
  results+=("$(printf '%-40s %-7s in %d min %02d s' "${names[$i]}:" "$verdict" \
    $((took / 60)) $((took % 60)))")
done
echo
echo "== make test =="
printf '%s\n' "${results[@]}"
exit $failed
