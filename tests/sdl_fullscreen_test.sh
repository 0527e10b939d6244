#!/usr/bin/env bash
# Full screen on a bare X server (no window manager to ask): "-F" makes the
# window cover the screen and shows the whole view scaled, its aspect kept
# (bands left and right on a 4:3 screen), with the menu bar in reach; the
# menu's "ウィンドウ" goes back to the 640x500 window and "フルスクリーン"
# covers the screen again.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import
start_game "$game" 271 300 "" -F

geometry() { xdotool getwindowgeometry --shell "$win" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2 | tr '\n' ' '; }
until_geometry() {
  for _ in $(seq 150); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.2; done
  return 1
}
# The screen mode menu, dropped down below its title, is white.
until_menu() {
  for _ in $(seq 150); do [ "$(pixel $1 $2)" = "#FFFFFF" ] && return 0; sleep 0.2; done
  return 1
}
# A click where the pointer has come to rest (the first motion into a
# window just resized may not be reported).
click_still() { xdotool mousemove --window "$win" $(($1 + 1)) $(($2 + 1)); sleep 0.3; click $1 $2; }

# The 640x500 picture (the bar over the view) on 1024x768: 1.536 times as
# large, 983 pixels wide from x 20.
until_geometry "0 0 1024 768 " || fail "-F left the window at $(geometry)"
sleep 1
[ "$(pixel 5 380)" = "#000000" ] && [ "$(pixel 1018 380)" = "#000000" ] || fail "no band beside the view"
bar=$(pixel 100 5)
[ -n "$bar" ] && [ "$bar" != "#000000" ] && [ "$(pixel 1000 5)" = "$bar" ] || fail "the menu bar does not span the view ($bar)"

click_still 327 15   # 画面モード, scaled
until_menu 373 98 || fail "the menu bar is out of reach in full screen"
click_still 327 52   # ウィンドウ
until_geometry "192 134 640 500 " || fail "ウィンドウ left the window at $(geometry)"

click_still 200 10
until_menu 230 64 || fail "no menu in the window"
key Down; key Down; key Return   # フルスクリーン
until_geometry "0 0 1024 768 " || fail "フルスクリーン left the window at $(geometry)"
end_with_esc
echo "ok: full screen covers a bare X server's screen with the whole view and its menu bar"
