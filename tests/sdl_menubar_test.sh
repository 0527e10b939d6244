#!/usr/bin/env bash
# The menu bar from the keys, on the real window with the game's data, during
# the opening demo, as a desktop menu bar: Esc in a menu opened by a click
# folds it and leaves its title lit, the bar holding the keys; a second Esc
# leaves the bar with no title lit (though the pointer still rests on one),
# and only a third Esc is the game's, which ends it. F10, and Alt pressed and
# let go on its own, light the first title; the arrows move along the bar,
# Down or Enter opens the lit title; F10 or Alt again leaves the bar. No key
# of that time reaches the game (Enter would skip the opening).
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import
[ -d "$src/data/interface" ] || { echo "skipped: the game's data has not been built"; exit 77; }

# The titles' places on the bar: 終了, タイトルに戻る, 画面モード, バージョン.
titles=(25 100 200 290)
# Which title is lit (its face above the text), "none" for none.
lit() {
  local i
  for i in 0 1 2 3; do
    [ "$(pixel ${titles[$i]} 1)" = "#ABC5E4" ] && { echo $i; return; }
  done
  echo none
}
lit_is() { [ "$(lit)" = "$1" ]; }
running() { kill -0 $gpid 2>/dev/null; }

learn_title_marks

start_game "$game" "$src/data"
sleep 2
lit_is none || fail "a title is lit before the bar is used ($(lit))"
# Clicked as a player clicks, the pointer then resting on the title.
xdotool mousemove --window "$win" 320 300; sleep 0.5; xdotool mousemove --window "$win" 200 10 click 1
within is menu_down || fail "画面モード opened no menu"
key Escape
within not menu_down || fail "Esc left the menu open"
within is lit_is 2 || fail "Esc in the menu left $(lit) lit, not 画面モード"
key Escape
within is lit_is none || fail "the second Esc left $(lit) lit"
sleep 1
running || fail "Esc in the bar reached the game"

key F10
within is lit_is 0 || fail "F10 lit $(lit), not 終了"
menu_down && fail "F10 dropped a menu"
key Right; key Right
within is lit_is 2 || fail "Right, Right lit $(lit)"
menu_down && fail "Right dropped a menu in menu mode"
key Down
within is menu_down || fail "Down opened no menu"
key Escape
within not menu_down || fail "Esc left the menu open"
key Left
within is lit_is 1 || fail "Left lit $(lit)"
key Right
key Return
within is menu_down || fail "Enter opened no menu"
key F10
within is lit_is none || fail "F10 left $(lit) lit"
within not menu_down || fail "F10 left the menu down"

key Alt_L
within is lit_is 0 || fail "Alt lit $(lit), not 終了"
key Right
within is lit_is 1 || fail "Right after Alt lit $(lit)"
key Alt_L
within is lit_is none || fail "Alt again left $(lit) lit"
# Alt with another key between is no menu key.
xdotool keydown Alt_L key x keyup Alt_L
sleep 1
lit_is none || fail "Alt with x lit $(lit)"

# Still the opening: had a key of the bar's reached the game it would have
# skipped to the title by now.
sleep 2
for _ in 1 2 3; do
  [ "$(marks)" != "$title" ] || fail "the opening was skipped"
  sleep 0.3
done
running || fail "the game ended"

# Once more from a click: Esc, Esc, and the third Esc is the game's.
xdotool mousemove --window "$win" 320 300; sleep 0.5; xdotool mousemove --window "$win" 200 10 click 1
within is menu_down || fail "画面モード opened no menu the second time"
key Escape
within is lit_is 2 || fail "Esc left $(lit) lit the second time"
key Escape
within is lit_is none || fail "the second Esc left $(lit) lit the second time"
sleep 1
running || fail "the second Esc ended the game"
end_with_esc
echo "ok: Esc folds a menu into the bar and leaves the bar, F10 and Alt enter and leave it, the arrows and Enter work it, and only then is Esc the game's"
