#!/usr/bin/env bash
# Started from a folder without data/ (as `cd build && ./tolvernquist`), the
# real window shows a box over its black view, stderr carries the load
# failure first, as it stands, and then where the game looked and how to
# start it; OK on the box ends the game with exit code 0, its save written.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import convert
start_game "$game" none

# The share of the window in the boxes' face colour: none on the black view
# the game shows without its pictures, a good part of it while a box is up.
face_share() {
  import -window "$win" png:- 2>/dev/null |
    convert - -fill black +opaque '#F0F0F0' -fill white -opaque '#F0F0F0' -format '%[fx:int(mean*100)]' info: 2>/dev/null
}
shown=
for _ in $(seq 150); do
  s=$(face_share); [ -n "$s" ] && [ "$s" -ge 5 ] && { shown=$s; break; }
  sleep 0.2
done
[ -n "$shown" ] || fail "no box over the window"
# The box carries text: something dark inside its face.
import -window "$win" "$work/box.png" 2>/dev/null
face=$(convert "$work/box.png" -fill black +opaque '#F0F0F0' -trim -format '%wx%h%O' info: 2>/dev/null)
dark=$(convert "$work/box.png" -crop "$face" -colorspace gray -format '%[fx:int(minima*255)]' info: 2>/dev/null)
[ -n "$dark" ] && [ "$dark" -lt 100 ] || fail "the box has no text (face $face, darkest $dark)"

expected="CAppMainで、data/images/pointer.bmpの読み込みに失敗しました。:1
Tolvernquist looked for data/ in $work; start it from the folder that holds data/ (bash scripts/play.sh does that)."
[ "$(cat "$work/game.log")" = "$expected" ] || fail "stderr is not the failure and the hint"

xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Return
ends_cleanly "OK on the box"
[ ! -e "$work/data" ] || fail "the game made a data/ folder"
echo "ok: without data/ a box (${shown}% of the window), the failure and where to start on stderr, OK ends with 0"
