#!/usr/bin/env bash
# The menu bar on the real window: "終了" asks before ending (the default
# answer keeps the game), "バージョン" opens the version dialog over the game
# view, Esc closes it without reaching the game, and the game then still
# ends normally.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool xwininfo import
start_game "$game" 191 230
sleep 1

click 25 10    # 終了
box=
# The question box is a window of its own, found by its caption.
boxid() { xwininfo -root -tree 2>/dev/null | awk '/"終了確認"/{print $1; exit}'; }
for _ in $(seq 150); do box=$(boxid); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "no question box after 終了"
xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key --window "$box" Return   # the default answer: No
for _ in $(seq 150); do [ -n "$(boxid)" ] || break; sleep 0.1; done
[ -z "$(boxid)" ] || fail "the question box stayed open"
sleep 0.5
kill -0 $gpid 2>/dev/null || fail "the default answer ended the game"

before=$(pixel 320 250)
click 290 10   # バージョン
until_face is || fail "no version dialog over the view (pixel $(pixel 320 250), before $before)"
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape
until_face not || fail "Esc left the version dialog open"
sleep 0.5
kill -0 $gpid 2>/dev/null || fail "Esc in the dialog reached the game"

end_with_esc
echo "ok: menu question box, version dialog opened and closed by Esc"
