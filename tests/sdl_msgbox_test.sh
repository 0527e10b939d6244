#!/usr/bin/env bash
# Message boxes inside a stage, on the real window with the game's data:
# "タイトルに戻る" asks first (Enter keeps the stage, Y goes back to the
# title), and the window's close box while "終了" asks answers the question
# as Esc does and then ends the game normally, its save written.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import python3
[ -d "$src/data/interface" ] || { echo "skipped: the game's data has not been built"; exit 77; }
start_game "$game" "$src/data"

# A few points of the view that tell the title from a stage.
marks() { echo "$(pixel 20 30) $(pixel 300 30) $(pixel 120 345) $(pixel 200 345)"; }
# Waits (thirty seconds at most) until the marks are, or are not, those of the title.
until_title() {
  for _ in $(seq 150); do
    if [ "$1" = is ]; then [ "$(marks)" = "$title" ] && return 0; else [ "$(marks)" != "$title" ] && return 0; fi
    sleep 0.2
  done
  return 1
}
# The top of the view: a stage's score line there stands still while its
# scenery scrolls below.
top() { echo "$(pixel 20 30) $(pixel 300 30)"; }

sleep 2
opening=$(marks)
key Return     # skips the opening
title=$(settled marks "$opening")
titletop=$(top)
key Return     # GAME START
[ "$(settled top "$titletop")" != "$titletop" ] || fail "no stage after GAME START"

click 95 10    # タイトルに戻る
until_box shown || fail "no question box after タイトルに戻る"
text_drawn || fail "the question has no text"
key Return     # the default answer: No
until_box gone || fail "the question box stayed open"
sleep 2
[ "$(marks)" != "$title" ] || fail "the default answer left the stage"

click 95 10
until_box shown || fail "no question box the second time"
key y
until_title is || fail "Yes did not go back to the title ($(marks), title $title)"

click 25 10    # 終了
until_box shown || fail "no question box after 終了"
press_close_box
ends_cleanly "the close box"
echo "ok: back to the title from a stage only on Yes; the close box answers the question and ends the game"
