#!/usr/bin/env bash
# The installed program draws in the trimmed fonts it is installed with: installed into a
# scratch prefix, it runs offscreen until its windows are drawn, and the font files it has
# mapped are the trimmed ones of that prefix, not the full Japanese fonts they were made from
# (which draw the same pixels, with some 4 MiB more memory).
set -euo pipefail
build=${1:?the build folder}
scratch=$(mktemp -d)
program=
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/usr
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >/dev/null
fonts=$prefix/share/pomurika/fonts
trimmed=$(cd "$fonts" && ls ./*.ttf | sed "s|^\./|$fonts/|" | sort)
[ "$(wc -l <<<"$trimmed")" -eq 4 ] || fail "installed fonts: $(ls "$fonts")"

mkdir -m 700 "$scratch/runtime"
# Run from elsewhere, with nothing of the build folder or the session around it.
cd "$scratch"
env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
    "$prefix/bin/pomurika" >"$scratch/said" 2>&1 &
program=$!
mapped() { awk '$6 ~ /\.(ttf|otf|ttc)$/ { print $6 }' "/proc/$program/maps" | sort -u; }
# The windows are drawn within a second on an idle machine; a busy build machine is given
# more. Once the trimmed fonts are there, the fonts mapped must hold still for two seconds:
# a character a trimmed font lacked would bring its full font a moment later.
now=
still=0
for _ in $(seq 600); do
  kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$scratch/said")"
  was=$now
  now=$(mapped)
  if [ -n "$(comm -23 <(echo "$trimmed") <(echo "$now"))" ] || [ "$now" != "$was" ]; then
    still=0
  elif [ $((still += 1)) -ge 20 ]; then
    break
  fi
  sleep 0.1
done
missing=$(comm -23 <(echo "$trimmed") <(echo "$now"))
[ -z "$missing" ] || fail "trimmed fonts not used: $missing (mapped: $now)"
full=$(grep -E '/ipa[^/]*\.ttf$' <<<"$now" || true)
[ -z "$full" ] || fail "the full fonts mapped too: $full"
echo "the installed program draws in its installed trimmed fonts: ok"
