# Shared by the window tests: sourced, never run. Starts a private X server
# and the real game in a fresh folder, and finds its window.
#
#   need_tools TOOL...            exit 77 (skipped) when one is missing
#   start_game GAME [DATA [ARG...]]
#       Xvfb on a display it chooses itself, the game started with
#       ARGs in a new folder $work (with DATA/ linked as data/, no data/ at
#       all for DATA "none", or only a pointer picture; DATA "" for that with
#       ARGs), $win its window; sets $gpid, $xpid, $work, $win. The sound is
#       SDL's dummy device unless SDL_AUDIODRIVER is set (empty: the
#       machine's own, as a player has). A second start ends the first.
#   fail MESSAGE                  print it with the game's output, exit 1
#   pixel X Y                     the colour (#RRGGBB) of one pixel of $win
#   click X Y                     a left click at that point of $win
#   click_and_leave X Y AX AY     a left click at X Y, the pointer sent on
#                                 to AX AY at once (one request to X for all)
#   until_box shown|gone          waits (thirty seconds at most) for a message box
#   text_drawn                    some of the box's text row is dark
#   press_close_box               asks $win to close, as its close box does
#   ends_cleanly WHAT             the game ends (thirty seconds at most) with
#                                 exit code 0 and savedata.dat written
#   until_face is|not             waits (up to thirty seconds) until the
#                                 view's centre is, or is not, a dialog's face
#   end_with_esc                  Esc on the window ends the game cleanly
#   within is|not CMD...          waits (thirty seconds at most) until CMD
#                                 succeeds (is) or fails (not)
#   pixel_is X Y COLOR            the pixel is that colour (#RRGGBB)
#   need_probe                    $probe, the command probe built beside
#                                 $game (skipped without it)
#   key KEY                       presses KEY (xdotool's name) on the window
#   settled CMD BEFORE            what CMD prints once it has moved away from
#                                 BEFORE and then held still for a second

need_tools() {
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "skipped: $t missing"; exit 77; }
  done
}

fail() { echo "FAIL: $*"; cat "$work/game.log"; exit 1; }

start_game() {
  local game=$1 data=${2:-}
  shift $(( $# < 2 ? $# : 2 ))
  # Started again in one test, it first ends the copy, the server and the
  # folder of the start before.
  if [ -n "${xpid:-}" ]; then
    kill $gpid 2>/dev/null; wait $gpid 2>/dev/null
    kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
    rm -rf "$work"
  fi
  work=$(mktemp -d)
  # The game is waited for, so a later test never meets this copy's guard.
  trap 'kill $gpid 2>/dev/null; wait $gpid 2>/dev/null; kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$work"' EXIT
  if [ "$data" = none ]; then :
  elif [ -n "$data" ] && [ -d "$data/interface" ]; then ln -s "$data" "$work/data"; else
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
  # Xvfb picks a free display and takes its lock in one step, so copies of
  # these tests, or any other X server started at the same time, can never
  # end up sharing one (and finding each other's windows). -noreset: the
  # server would otherwise start afresh each time its last client (a window
  # search below) leaves, and a game connecting meanwhile finds no display.
  local shown
  shown=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$shown" >/dev/null 2>&1 & xpid=$!
  for _ in $(seq 600); do
    [ "$(wc -l <"$shown")" -ge 1 ] && break
    kill -0 $xpid 2>/dev/null || break
    sleep 0.1
  done
  export DISPLAY=:$(head -n 1 "$shown")
  rm -f "$shown"
  [ "$DISPLAY" != : ] || fail "Xvfb did not start"
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER-dummy}
  (cd "$work" && exec "$game" "$@") >"$work/game.log" 2>&1 & gpid=$!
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

# (import can wait for ever on a window that goes away under it.)
pixel() { timeout 20 import -window "$win" -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-F]\{6\}'; }
pixel_is() { [ "$(pixel $1 $2)" = "$3" ]; }
within() {
  local want=$1; shift
  for _ in $(seq 150); do
    if "$@"; then [ "$want" = is ] && return 0; else [ "$want" = not ] && return 0; fi
    sleep 0.2
  done
  return 1
}
click() { xdotool mousemove --window "$win" $1 $2; sleep 0.2; xdotool click 1; }
click_and_leave() {
  xdotool mousemove --window "$win" $1 $2; sleep 0.2
  python3 - "$win" "$@" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
t = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
d = x.XOpenDisplay(None)
if not d: sys.exit(1)
win = int(sys.argv[1])
px, py, ax, ay = map(int, sys.argv[2:6])
rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
x.XTranslateCoordinates(d, win, x.XDefaultRootWindow(d), 0, 0, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))
t.XTestFakeMotionEvent(d, -1, rx.value + px, ry.value + py, 0)
t.XTestFakeButtonEvent(d, 1, 1, 0)
t.XTestFakeButtonEvent(d, 1, 0, 0)
t.XTestFakeMotionEvent(d, -1, rx.value + ax, ry.value + ay, 0)
x.XSync(d, 0)
PY
}

# A message box is drawn inside the game window, centred on the view: its
# title bar above the text, its face below the text and between the buttons.
box_shown() {
  [ "$(pixel 320 225)" = "#D1D1D1" ] && [ "$(pixel 320 264)" = "#F0F0F0" ] && [ "$(pixel 320 298)" = "#F0F0F0" ]
}
until_box() { within "$([ "$1" = shown ] && echo is || echo not)" box_shown; }
text_drawn() {
  local v
  v=$(import -window "$win" -crop 120x12+260+246 -colorspace gray -format '%[fx:int(minima*255)]' info: 2>/dev/null)
  [ -n "$v" ] && [ "$v" -lt 100 ]
}

# WM_DELETE_WINDOW sent to the window, which is what a window manager does
# when its close box is pressed (these tests run without one).
press_close_box() {
  python3 - "$win" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
class Msg(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [('xclient', Msg), ('pad', ctypes.c_long * 24)]
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d: sys.exit(1)
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b'WM_PROTOCOLS', 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
x.XSendEvent(d, e.xclient.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
PY
}

ends_cleanly() {
  for _ in $(seq 300); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done
  kill -0 $gpid 2>/dev/null && fail "$1 did not end the game"
  wait $gpid; local rc=$?
  [ $rc -eq 0 ] || fail "exit code $rc after $1"
  local size
  size=$(stat -c %s "$work/savedata.dat" 2>/dev/null || echo 0)
  [ "$size" -ge 433 ] || fail "savedata.dat size $size after $1"
}

until_face() { within "$1" pixel_is 320 250 "#F0F0F0"; }

end_with_esc() {
  xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape
  ends_cleanly Esc
}

key() { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key "$1"; }

# A busy machine may take a while over a change of scene.
settled() {
  local a b
  for _ in $(seq 60); do
    a=$($1); sleep 1; b=$($1)
    [ "$a" = "$b" ] && [ "$a" != "$2" ] && break
  done
  echo "$b"
}

# The tests that play during the opening demo. Points of the view where the
# title shows its buttons, which the opening does not: they tell whether the
# opening was skipped.
marks() { echo "$(pixel 150 345) $(pixel 250 345) $(pixel 150 395)"; }
# The screen mode menu, dropped down below its title, is white (or nearly).
menu_down() { [[ "$(pixel 230 64)" =~ ^#(F[8-F]){3}$ ]]; }
# The title's marks into $title, from a run of its own in which Enter skips
# the opening.
learn_title_marks() {
  start_game "$game" "$src/data"
  sleep 2
  local opening
  opening=$(marks)
  key Return
  title=$(settled marks "$opening")
  [ "$title" != "$opening" ] || fail "Enter did not skip the opening"
  end_with_esc
}

need_probe() {
  probe=$(dirname "$game")/command_probe
  [ -x "$probe" ] || { echo "skipped: no command_probe beside the game"; exit 77; }
}
