# Shared by the window tests: sourced, never run. Starts a private X server
# and the real game in a fresh folder, and finds its window.
#
#   need_tools TOOL...            exit 77 (skipped) when one is missing
#   start_game GAME FIRST LAST [DATA]
#       Xvfb on the first free display of FIRST..LAST, the game started in a
#       new folder $work (with DATA/ linked as data/, or only a pointer
#       picture), $win its window; sets $gpid, $xpid, $work, $win.
#   fail MESSAGE                  print it with the game's output, exit 1
#   pixel X Y                     the colour of one pixel of the window
#   click X Y                     a left click at window coordinates
#   until_face is|not             waits (up to thirty seconds) until the
#                                 view's centre is, or is not, a dialog's face
#   end_with_esc                  Esc on the window ends the game with 0

need_tools() {
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "skipped: $t missing"; exit 77; }
  done
}

fail() { echo "FAIL: $*"; cat "$work/game.log"; exit 1; }

start_game() {
  local game=$1 first=$2 last=$3 data=${4:-}
  work=$(mktemp -d)
  # The game is waited for, so a later test never meets this copy's guard.
  trap 'kill $gpid 2>/dev/null; wait $gpid 2>/dev/null; kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$work"' EXIT
  if [ -n "$data" ] && [ -d "$data/interface" ]; then ln -s "$data" "$work/data"; else
    mkdir -p "$work/data/images"
    # an 8x8 white 24-bit BMP as the pointer
    python3 - "$work/data/images/pointer.bmp" <<'PY'
import struct, sys
w = h = 8; row = (w * 3 + 3) & ~3
px = b''.join(b'\xff' * (w * 3) + b'\0' * (row - w * 3) for _ in range(h))
hdr = b'BM' + struct.pack('<IHHI', 54 + len(px), 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(px), 0, 0, 0, 0)
open(sys.argv[1], 'wb').write(hdr + px)
PY
  fi
  local n
  # A display is free when neither its socket nor its lock file is left.
  for n in $(seq "$first" "$last"); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
  Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
  export DISPLAY=:$n
  for _ in $(seq 150); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  export SDL_AUDIODRIVER=dummy
  (cd "$work" && exec "$game") >"$work/game.log" 2>&1 & gpid=$!
  win=
  # A machine busy with the rest of the suite can take a long while to bring
  # up the renderer: allow it a minute.
  for _ in $(seq 600); do
    win=$(xdotool search --name '^Tolvernquist$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 $gpid 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window"
}

pixel() { import -window "$win" -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-F]\{6\}'; }
click() { xdotool mousemove --window "$win" $1 $2; sleep 0.2; xdotool click 1; }

until_face() {
  local p
  for _ in $(seq 150); do
    p=$(pixel 320 250)
    if [ "$1" = is ]; then [ "$p" = "#F0F0F0" ] && return 0; else [ "$p" != "#F0F0F0" ] && return 0; fi
    sleep 0.2
  done
  return 1
}

end_with_esc() {
  local rc
  xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape
  for _ in $(seq 150); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done
  kill -0 $gpid 2>/dev/null && fail "Esc did not end the game"
  wait $gpid; rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc"
}
