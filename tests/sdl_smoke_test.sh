#!/usr/bin/env bash
# The real window under Xvfb: it opens as "Tolvernquist" (class "Drevik") at
# 640x480 plus the menu bar, a second copy exits at once, and Esc ends the game with exit code 0
# leaving savedata.dat behind.
set -u
game=$1 src=$2
for t in Xvfb xdotool xprop xwininfo; do
  command -v $t >/dev/null || { echo "skipped: $t missing"; exit 77; }
done
work=$(mktemp -d); # The game is waited for, so a later test never meets this copy's guard.
trap 'kill $gpid 2>/dev/null; wait $gpid 2>/dev/null; kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$work"' EXIT
if [ -d "$src/data/interface" ]; then ln -s "$src/data" "$work/data"; else
  mkdir -p "$work/data/images"
  # an 8x8 white 24-bit BMP as the pointer
  python3 - "$work/data/images/pointer.bmp" <<'PY'
import struct, sys
w = h = 8; row = (w * 3 + 3) & ~3
px = b''.join(b'\xff' * (w * 3) + b'\0' * (row - w * 3) for _ in range(h))
hdr = b'BM' + struct.pack('<IHHI', 54 + len(px), 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(px), 0, 0, 0, 0)
open(sys.argv[1], 'wb').write(hdr + px)
PY
fi
for n in $(seq 150 190); do [ -e /tmp/.X11-unix/X$n ] || break; done
Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
export DISPLAY=:$n
for _ in $(seq 150); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
export SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$game") >"$work/game.log" 2>&1 & gpid=$!
win=
for _ in $(seq 300); do
  win=$(xdotool search --name '^Tolvernquist$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 $gpid 2>/dev/null || break
  sleep 0.1
done
fail() { echo "FAIL: $*"; cat "$work/game.log"; exit 1; }
[ -n "$win" ] || fail "no window"
xprop -id "$win" WM_CLASS | grep -q '"Drevik"' || fail "class: $(xprop -id "$win" WM_CLASS)"
geo=$(xwininfo -id "$win" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w"x"h}')
# the 640x480 game view with the 20-pixel menu bar above it
[ "$geo" = "640x500" ] || fail "size $geo"
# a second copy of the same program file ends at once with 0
(cd "$work" && timeout 10 "$game") >/dev/null 2>&1; rc=$?
[ $rc -eq 0 ] || fail "second copy exit $rc"
kill -0 $gpid 2>/dev/null || fail "first copy ended"
sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape
for _ in $(seq 150); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done
kill -0 $gpid 2>/dev/null && fail "Esc did not end the game"
wait $gpid; rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
size=$(stat -c %s "$work/savedata.dat" 2>/dev/null || echo 0)
[ "$size" -ge 433 ] || fail "savedata.dat size $size"
echo "ok: window $geo, class Drevik, second copy refused, Esc exit 0"
