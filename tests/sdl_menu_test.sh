#!/usr/bin/env bash
# The menu bar on the real window: "終了" asks before ending, in a box drawn
# over the game view (Enter gives the default answer, which keeps the game;
# Esc and a click on "いいえ" answer No as well), "バージョン" opens the
# version dialog over the game view, Esc closes it without reaching the game,
# and Y to the question ends the game normally, its save written.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import
start_game "$game"
sleep 1
click 25 10    # 終了
until_box shown || fail "no question box after 終了"
text_drawn || fail "the question has no text"
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Return   # the default answer: No
until_box gone || fail "the question box stayed open"
sleep 0.5
kill -0 $gpid 2>/dev/null || fail "the default answer ended the game"

# Esc answers No and never reaches the game (where it would end it); a click
# on "いいえ" (right of the two buttons under the text) answers No too, also
# when the pointer moves on at once, before the box has drawn a frame.
for answer in Escape click leave; do
  click 25 10
  until_box shown || fail "no question box before $answer"
  case $answer in
    click) click 362 281 ;;
    leave) click_and_leave 362 281 600 470 ;;
    *) xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape ;;
  esac
  until_box gone || fail "$answer left the question box open"
  sleep 0.5
  kill -0 $gpid 2>/dev/null || fail "$answer on the question ended the game"
done

before=$(pixel 320 250)
click 290 10   # バージョン
until_face is || fail "no version dialog over the view (pixel $(pixel 320 250), before $before)"
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape
until_face not || fail "Esc left the version dialog open"
sleep 0.5
kill -0 $gpid 2>/dev/null || fail "Esc in the dialog reached the game"

click 25 10    # 終了, answered Yes with its key
until_box shown || fail "no question box the second time"
xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key y
ends_cleanly Yes
echo "ok: question box drawn in the window, Enter keeps the game, Y ends it; version dialog closed by Esc"
