#!/usr/bin/env bash
# One copy per user and program file, on the real window: eight copies
# started while the first shows the version dialog all end with 0 within
# five seconds, and a copy of another user runs beside it (when the test
# runs as root and can start one).
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import
start_game "$game" "$src/data"
sleep 1

click 290 10   # バージョン
until_face is || fail "no version dialog"
start=$(date +%s%N)
pids=
for i in 1 2 3 4 5 6 7 8; do
  (cd "$work" && timeout 10 "$game" >/dev/null 2>&1; echo $? >"$work/rc$i") & pids="$pids $!"
done
wait $pids
took=$(( ($(date +%s%N) - start) / 1000000 ))
for i in 1 2 3 4 5 6 7 8; do
  [ "$(cat "$work/rc$i")" = 0 ] || fail "copy $i exit $(cat "$work/rc$i")"
done
[ "$took" -lt 5000 ] || fail "the copies took $took ms"
kill -0 $gpid 2>/dev/null || fail "first copy ended"
until_face is || fail "the dialog went away"
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape
until_face not || fail "Esc left the version dialog open"

other=skipped
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  home=$(mktemp -d); chmod 755 "$home"; ln -s "$src/data" "$home/data"; chown 65534:65534 "$home"
  if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$game"; then
    (cd "$home" && exec env -u XDG_RUNTIME_DIR HOME="$home" SDL_AUDIODRIVER=dummy \
      setpriv --reuid=65534 --regid=65534 --clear-groups "$game") >"$home/game.log" 2>&1 & opid=$!
    sleep 4
    kill -0 $opid 2>/dev/null || { cat "$home/game.log"; rm -rf "$home"; fail "another user's copy did not run beside"; }
    windows=$(xdotool search --name '^Tolvernquist$' 2>/dev/null | wc -l)
    [ "$windows" -ge 2 ] || { kill $opid; rm -rf "$home"; fail "another user's copy shows no window"; }
    kill $opid; wait $opid 2>/dev/null
    other=ran
  fi
  rm -rf "$home"
fi

sleep 0.5
end_with_esc
echo "ok: eight copies ended in $took ms during the dialog; another user's copy: $other"
