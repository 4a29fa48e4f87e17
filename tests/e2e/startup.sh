#!/usr/bin/env bash
# Start-up: the green backdrop, the main window with a problem, a typed answer, おしまい.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
start_display
start_program "$1"

shot start
green='rgb(0,128,0)'
for corner in "0 0" "1270 0" "0 1014" "1270 1014"; do
  set -- $corner
  [ "$(count start "$green" 10 10 "$1" "$2")" = 100 ] || fail "backdrop is not green at $corner"
done
[ "$(geometry 'ぽむりか')" = "309x412+180+29 IsViewable" ] || fail "main window at $(geometry 'ぽむりか')"
[ "$(geometry 'Form10')" = "1280x1024+0+0 IsViewable" ] || fail "backdrop at $(geometry 'Form10')"
[ "$(geometry 'すきなもようでどうぞ' | cut -d' ' -f2)" = IsViewable ] || fail "pattern chooser not shown"
# A problem is posed: white figures for the minuend and the subtrahend.
white='rgb(255,255,255)'
[ "$(count start "$white" 30 37 194 56)" -gt 20 ] || fail "no minuend shown"
[ "$(count start "$white" 30 37 303 56)" -gt 20 ] || fail "no subtrahend shown"

# A typed digit is judged: the yellow digit appears in the answer place.
xdotool type --delay 100 1
sleep 1
shot answered
[ "$(count answered 'rgb(255,255,0)' 40 37 378 56)" -gt 20 ] || fail "no judged digit shown"

# "おしまい" ends the program at once.
click_main 76 284
for _ in $(seq 30); do kill -0 $prog 2>/dev/null || break; sleep 0.1; done
kill -0 $prog 2>/dev/null && fail "おしまい did not end the program"
wait $prog || fail "the program ended with an error"
echo "end-to-end start-up: ok"
