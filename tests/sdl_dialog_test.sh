#!/usr/bin/env bash
# The dialogs from the mouse and the keys, on the real window: the options
# dialog's drive list drops down on a click and takes a click on an item,
# then F4, the arrows and Enter choose another; Tab moves on to the radio
# buttons, an arrow checks the other one and Enter presses OK. What was
# chosen is in savedata.dat once the game has ended. In the net-ranking
# dialog a click on the link whose opener fails says so in a box.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import python3
need_probe

# The drive list, dropped down below its box, is white over the dialog's face.
list_down() { pixel_is 250 240 "#FFFFFF"; }
# The box's title bar, above its two rows of text.
box_title() { pixel_is 320 225 "#D1D1D1"; }
# A 32-bit value of savedata.dat, counted from its end.
saved() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); print(struct.unpack_from("<i", d, len(d)-int(sys.argv[2]))[0])' "$work/savedata.dat" $1; }

start_game "$probe" "" 40025   # システムオプション
until_face is || fail "no options dialog"
click 250 137                  # the drive box
within is list_down || fail "a click did not drop the drive list"
click 250 186                  # its third item, "B:"
within not list_down || fail "a click on an item left the list down"
for k in F4 Down Down Return Tab Down Return; do key $k; sleep 0.1; done
until_face not || fail "Enter did not press OK"
end_with_esc
[ "$(saved 33)" = 4 ] || fail "the drive chosen is $(saved 33), not D:"
[ "$(saved 4)" = 1 ] || fail "the decoder order is $(saved 4), not ACM"

# An opener that cannot open the page, where the game looks for one.
bin=$(mktemp -d)
printf '#!/bin/sh\nexit 3\n' > "$bin/xdg-open"
chmod +x "$bin/xdg-open"
PATH=$bin:$PATH start_game "$probe" "" 40024   # ネットランキング
until_face is || fail "no net-ranking dialog"
click 150 365                  # the link
within is box_title || fail "no box when the opener failed"
key Return
within not box_title || fail "the box stayed"
until_face is || fail "the dialog went with the box"
key Escape
until_face not || fail "Esc left the net-ranking dialog open"
end_with_esc
rm -rf "$bin"
echo "ok: the drive list and the radio buttons answer the mouse and the keys; a failed opener says so"
