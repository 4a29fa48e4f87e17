#!/usr/bin/env bash
# Starts the real program on a virtual X display and checks what it shows.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

display=:$(( 200 + RANDOM % 500 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

"$program" >"$work/log" 2>&1 &
prog=$!
sleep 2
kill -0 $prog 2>/dev/null || fail "the program ended on its own: $(cat "$work/log")"

shot() { import -window root "$work/$1.png"; }
# Pixels of one exact colour in a rectangle W H X Y of a screenshot.
count() {
  convert "$work/$1.png" -crop "$3x$4+$5+$6" +repage -fill black +opaque "$2" \
    -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
geometry() { xwininfo -name "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
  /Width/{w=$NF} /Height/{h=$NF} /Map State/{m=$NF} END{print w"x"h"+"x"+"y" "m}'; }

shot start
green='rgb(0,128,0)'
for corner in "0 0" "1270 0" "0 1014" "1270 1014"; do
  set -- $corner
  [ "$(count start "$green" 10 10 "$1" "$2")" = 100 ] || fail "backdrop is not green at $corner"
done
[ "$(geometry 'ぽむりか')" = "309x412+180+29 IsViewable" ] || fail "main window at $(geometry 'ぽむりか')"
[ "$(geometry 'Form10')" = "1280x1024+0+0 IsViewable" ] || fail "backdrop at $(geometry 'Form10')"
[ "$(geometry 'すきなもようでどうぞ' | cut -d' ' -f2)" = IsViewable ] || fail "pattern chooser not shown"
# A problem is posed: white figures for the minuend, the sign and the subtrahend.
white='rgb(255,255,255)'
[ "$(count start "$white" 30 37 194 56)" -gt 20 ] || fail "no minuend shown"
[ "$(count start "$white" 30 37 303 56)" -gt 20 ] || fail "no subtrahend shown"

# The start sequence leaves the main window active; a typed digit is then judged and the
# yellow digit appears in the answer place.
active=
for _ in $(seq 30); do
  active=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
  [ "$active" = 'ぽむりか' ] && break
  sleep 0.1
done
[ "$active" = 'ぽむりか' ] || fail "the active window is '$active', not the main window"
xdotool type --delay 100 1
sleep 1
shot answered
[ "$(count answered 'rgb(255,255,0)' 40 37 378 56)" -gt 20 ] || fail "no judged digit shown"

# "おしまい" ends the program at once.
xdotool mousemove $((180 + 16 + 60)) $((29 + 272 + 12)) click 1
for _ in $(seq 30); do kill -0 $prog 2>/dev/null || break; sleep 0.1; done
kill -0 $prog 2>/dev/null && fail "おしまい did not end the program"
wait $prog || fail "the program ended with an error"
echo "end-to-end start-up: ok"
