#!/usr/bin/env bash
# Starts the drill on the desktop, or on a virtual display where there is none.
set -euo pipefail
program=${1:-build/pomurika}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

# No display: run on a virtual one and keep a screenshot of it up to date.
shot=${POMURIKA_SCREENSHOT:-/tmp/pomurika-screen.png}
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
prog=
trap 'kill $prog $xvfb 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & }

echo "No display found: the drill runs on the virtual display $display."
echo "A screenshot of it is refreshed every 3 seconds at $shot"
echo "(to click and type: DISPLAY=$display xdotool ...). Ctrl+C ends it."
"$program" &
prog=$!
while kill -0 "$prog" 2>/dev/null; do
  import -window root "$shot.tmp.png" 2>/dev/null && mv "$shot.tmp.png" "$shot"
  sleep 3
done
wait "$prog"
