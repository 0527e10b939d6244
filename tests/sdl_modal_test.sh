#!/usr/bin/env bash
# The menu owns what it takes, on the real window with the game's data,
# during the opening demo: a click on "画面モード" opens its menu and never
# reaches the game (where it would skip the opening), Esc closes the menu
# and nothing else, the arrows and Enter work it, and neither a key nor a
# click of that time reaches the game afterwards; Esc in the version dialog
# goes no further either.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import
[ -d "$src/data/interface" ] || { echo "skipped: the game's data has not been built"; exit 77; }

# A click as a player makes it, the pointer coming from the view and
# pressed the moment it arrives.
quick_click() { xdotool mousemove --window "$win" 320 300; sleep 0.5; xdotool mousemove --window "$win" $1 $2 click 1; }

learn_title_marks

start_game "$game" "$src/data"
sleep 2
quick_click 200 10   # 画面モード
within is menu_down || fail "画面モード opened no menu"
key Escape
sleep 2
kill -0 $gpid 2>/dev/null || fail "Esc with the menu open ended the game"
within not menu_down || fail "Esc left the menu open"

# Down, down, up lights "ウィンドウ"; Enter chooses it (the window stays).
quick_click 200 10
within is menu_down || fail "画面モード opened no menu the second time"
for k in Down Down Up Return; do key $k; done
within not menu_down || fail "Enter left the menu open"

quick_click 290 10   # バージョン
until_face is || fail "no version dialog"
key Escape
until_face not || fail "Esc left the version dialog open"

# Still the opening: had a click or a key reached the game it would have
# skipped to the title by now.
sleep 2
for _ in 1 2 3 4 5; do
  [ "$(marks)" != "$title" ] || fail "the opening was skipped"
  sleep 0.3
done
kill -0 $gpid 2>/dev/null || fail "the game ended"
# While a click in the view is the game's, and skips the opening.
click 320 300
[ "$(settled marks "$(marks)")" = "$title" ] || fail "a click in the view did not skip the opening"
end_with_esc
echo "ok: the menu closes on Esc and works from the keys; its clicks and keys never reach the opening, the view's do"
