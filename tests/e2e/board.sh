#!/usr/bin/env bash
# Wrong answers open the dango board beside the main window and play the take-away.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
start_display
start_program "$1"

blue='rgb(40,80,230)'  # face of a blue dango
empty='rgb(0,128,0)'   # face of an empty place
board_x=63 board_y=29  # the board's client area
dango() { echo "20 20 $((board_x + 16 + 6)) $((board_y + $1 + 6))"; } # inside dango at top $1

# 0 is wrong for every problem: click it on the keypad.
click_main 216 228
sleep 1
[ "$(geometry '　　　　')" = "109x412+63+29 IsViewable" ] || fail "board at $(geometry '　　　　')"
shot opened
[ "$(count opened "$blue" $(dango 24))" = 400 ] || fail "dango 1 is not blue after the first wrong try"
[ "$(count opened "$blue" $(dango 328))" = 400 ] || fail "dango 10 is not blue"

# The board is active now; a second wrong answer typed there starts the take-away.
[ "$(xdotool getwindowfocus getwindowname)" = '　　　　' ] || fail "the board did not take the keyboard"
xdotool type --delay 100 0
sleep 2.2
shot taken
[ "$(count taken "$empty" $(dango 24))" = 400 ] || fail "dango 1 was not taken away"
[ "$(count taken "$blue" $(dango 328))" = 400 ] || fail "dango 10 did not stay"

# A new problem hides the board.
click_main 76 248
sleep 0.5
[ "$(geometry '　　　　' | cut -d' ' -f2)" = IsUnMapped ] || fail "the board still shows"
echo "end-to-end dango board: ok"
