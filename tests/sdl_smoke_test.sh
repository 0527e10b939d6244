#!/usr/bin/env bash
# The real window under Xvfb: it opens as "Tolvernquist" (class "Drevik") at
# 640x480 plus the menu bar, a second copy exits at once, and Esc ends the game with exit code 0
# leaving savedata.dat behind; with no display the game says so on stderr.
# The run is given a sound device that does not exist, as on a machine with
# no sound card: it prints the game's one line and nothing of the sound
# library's search.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool xprop xwininfo
SDL_AUDIODRIVER=alsa
export AUDIODEV=tolvernquist_no_such_device
start_game "$game" "$src/data"
xprop -id "$win" WM_CLASS | grep -q '"Drevik"' || fail "class: $(xprop -id "$win" WM_CLASS)"
geo=$(xwininfo -id "$win" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w"x"h}')
# the 640x480 game view with the 20-pixel menu bar above it
[ "$geo" = "640x500" ] || fail "size $geo"
# a second copy of the same program file ends at once with 0
(cd "$work" && timeout 10 "$game") >/dev/null 2>&1; rc=$?
[ $rc -eq 0 ] || fail "second copy exit $rc"
kill -0 $gpid 2>/dev/null || fail "first copy ended"
sleep 0.5
for _ in $(seq 300); do grep -q '^tolvernquist: no sound device (' "$work/game.log" && break; sleep 0.1; done
end_with_esc
[ "$(grep -c '' "$work/game.log")" = 1 ] && grep -q '^tolvernquist: no sound device (' "$work/game.log" ||
  fail "with no sound device the game printed more (or less) than its one line"

# With no display at all the start-up's message goes to stderr, and the game
# still ends normally, its save written.
rm -f "$work/savedata.dat"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$game") >"$work/nodisplay.log" 2>&1; rc=$?
[ $rc -eq 0 ] || fail "exit code $rc with no display: $(cat "$work/nodisplay.log")"
grep -q "DirectDrawが見つかりません" "$work/nodisplay.log" || fail "no message on stderr with no display: $(cat "$work/nodisplay.log")"
[ -s "$work/savedata.dat" ] || fail "no savedata.dat with no display"
echo "ok: window $geo, class Drevik, second copy refused, Esc exit 0, one line for no sound device; no display: message on stderr"
