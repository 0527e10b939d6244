#!/usr/bin/env bash
# The focus shows in every kind of control, on the real window: the focused
# button of a question box and of a dialog, its drive box and its radio
# buttons each carry a mark that stands out at 3 : 1 or more against the face
# of the control around it (the contrast of non-text marks). The mark is found
# as what changes when the focus moves on, within the control (inside a
# button's frame, so that the thick frame of the button Enter presses, which
# moves with the focus, is not taken for it); each pixel of it is measured
# against the same pixel without the focus.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import python3
need_probe

# shot NAME [BEFORE]: the window as a picture, once it differs from BEFORE.
shot() {
  for _ in $(seq 150); do
    timeout 20 import -window "$win" -depth 8 "$work/$1.ppm" 2>/dev/null
    if [ -z "${2:-}" ] || ! cmp -s "$work/$1.ppm" "$work/$2.ppm"; then return 0; fi
    sleep 0.2
  done
  fail "the window did not change after $1"
}
# mark WHAT FOCUSED UNFOCUSED X0 Y0 X1 Y1: the mark in that rectangle holds
# at least twenty pixels, each 3 : 1 or more against the face without it.
mark() {
  local what=$1; shift
  local out
  out=$(python3 - "$work" "$@" <<'PY'
import sys
def load(path):
    d = open(path, 'rb').read()
    magic, w, h, top, px = d.split(maxsplit=4)
    return int(w), px
def lum(c):
    ch = [v / 255 for v in c]
    ch = [v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4 for v in ch]
    return 0.2126 * ch[0] + 0.7152 * ch[1] + 0.0722 * ch[2]
def contrast(a, b):
    la, lb = lum(a), lum(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)
work, focused, unfocused = sys.argv[1:4]
x0, y0, x1, y1 = map(int, sys.argv[4:8])
w, f = load(f'{work}/{focused}.ppm')
_, u = load(f'{work}/{unfocused}.ppm')
n, worst = 0, 99.0
for y in range(y0, y1 + 1):
    for x in range(x0, x1 + 1):
        i = (y * w + x) * 3
        if f[i:i + 3] != u[i:i + 3]:
            n += 1
            worst = min(worst, contrast(f[i:i + 3], u[i:i + 3]))
print(n, f'{worst:.2f}' if n else '0')
PY
)
  read -r count worst <<<"$out"
  [ "${count:-0}" -ge 20 ] || fail "$what: no focus mark ($count pixels change with the focus)"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 3 else 1)" "$worst" || fail "$what: the focus mark stands out at only $worst : 1"
  echo "$what: focus mark of $count pixels, at least $worst : 1 against the face"
}
away() { xdotool mousemove --window "$win" 600 470; sleep 0.3; }

# The question of 終了: いいえ has the focus first, Left gives it to はい.
start_game "$game" ""
click 25 10
until_box shown || fail "no question box"
away
shot no
key Left
shot yes no
mark "question box, いいえ" no yes 326 273 395 288
mark "question box, はい" yes no 243 273 312 288
key Escape
until_box gone || fail "Esc left the question box open"

# The options dialog: the drive box has the focus first, then Tab gives it
# to the radio buttons, OK and ｷｬﾝｾﾙ in turn.
start_game "$probe" "" 40025
until_face is || fail "no options dialog"
away
shot combo
key Tab; shot radio combo
key Tab; shot ok radio
key Tab; shot cancel ok
mark "options dialog, drive box" combo radio 184 129 374 145
mark "options dialog, radio button" radio combo 195 286 460 314
mark "options dialog, OK" ok radio 360 371 453 393
mark "options dialog, ｷｬﾝｾﾙ" cancel ok 360 407 453 429
key Escape
until_face not || fail "Esc left the options dialog open"
end_with_esc
echo "ok: the focus mark stands out in the question box and the options dialog"
