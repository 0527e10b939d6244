#!/usr/bin/env bash
# Full screen on a bare X server (no window manager to ask): "-F" makes the
# window cover the screen and shows the whole view scaled, its aspect kept
# (bands left and right on a 4:3 screen), with the menu bar in reach; the
# menu's "ウィンドウ" goes back to the 640x500 window and "フルスクリーン"
# covers the screen again. Every click lands where it is made, also the first
# one after the window has shrunk under the pointer: ten starts with -F, back
# to the window from the menu, and the first click on "画面モード" opens that
# menu each time (never the question of "タイトルに戻る" beside it, where the
# pointer stood for the full-screen scale).
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import
start_game "$game" "" -F

# The window's place and size: "X Y WIDTH HEIGHT ".
geometry() { xdotool getwindowgeometry --shell "$win" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2 | tr '\n' ' '; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
# The screen mode menu, dropped down below its title, is white.
menu_down() { pixel_is $1 $2 "#FFFFFF"; }

# The 640x500 picture (the bar over the view) on 1024x768: 1.536 times as
# large, 983 pixels wide from x 20.
within is geometry_is "0 0 1024 768 " || fail "-F left the window at $(geometry)"
sleep 1
[ "$(pixel 5 380)" = "#000000" ] && [ "$(pixel 1018 380)" = "#000000" ] || fail "no band beside the view"
bar=$(pixel 100 5)
[ -n "$bar" ] && [ "$bar" != "#000000" ] && [ "$(pixel 1000 5)" = "$bar" ] || fail "the menu bar does not span the view ($bar)"

click 327 15   # 画面モード, scaled
within is menu_down 373 98 || fail "the menu bar is out of reach in full screen"
click 327 52   # ウィンドウ
within is geometry_is "192 134 640 500 " || fail "ウィンドウ left the window at $(geometry)"

click 200 10
within is menu_down 230 64 || fail "no menu in the window"
key Down; key Down; key Return   # フルスクリーン
within is geometry_is "0 0 1024 768 " || fail "フルスクリーン left the window at $(geometry)"
end_with_esc

for round in $(seq 10); do
  start_game "$game" "" -F
  within is geometry_is "0 0 1024 768 " || fail "round $round: -F left the window at $(geometry)"
  sleep 1
  click 327 15   # 画面モード
  within is menu_down 373 98 || fail "round $round: no menu in full screen"
  click 327 52   # ウィンドウ
  within is geometry_is "192 134 640 500 " || fail "round $round: ウィンドウ left the window at $(geometry)"
  click 200 10   # 画面モード, the first click in the window
  within is menu_down 230 64 || { box_shown && fail "round $round: the first click asked タイトル画面に戻りますか？"; fail "round $round: the first click opened no menu"; }
done
key Escape; key Escape
end_with_esc
echo "ok: full screen covers a bare X server's screen with the whole view and its menu bar; ten first clicks after it land on 画面モード"
