# Shared steps of the end-to-end tests: a virtual display, the program, screenshots.
# Window positions below are screen pixels; without a window manager a window's client area
# stands where its frame would.

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_display() {
  local display=:$(( 200 + RANDOM % 500 ))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY=$display
}

# Starts the program and waits until its start sequence has left the main window focused.
start_program() {
  "$1" >"$work/log" 2>&1 &
  prog=$!
  local focus=
  for _ in $(seq 50); do
    focus=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
    [ "$focus" = 'ぽむりか' ] && break
    sleep 0.1
  done
  kill -0 $prog 2>/dev/null || fail "the program ended on its own: $(cat "$work/log")"
  [ "$focus" = 'ぽむりか' ] || fail "the focused window is '$focus', not the main window"
  sleep 0.3
}

shot() { import -window root "$work/$1.png"; }

# Pixels of one exact colour in the rectangle W H X Y of a screenshot.
count() {
  convert "$work/$1.png" -crop "$3x$4+$5+$6" +repage -fill black +opaque "$2" \
    -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

# "WxH+X+Y state" of the window with this title.
geometry() {
  xwininfo -name "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width/{w=$NF} /Height/{h=$NF} /Map State/{m=$NF} END{print w"x"h"+"x"+"y" "m}'
}

# A click at a point of the main window's client area.
click_main() { xdotool mousemove $((180 + $1)) $((29 + $2)) click 1; }
