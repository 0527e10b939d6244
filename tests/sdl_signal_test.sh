#!/usr/bin/env bash
# The system's stop request on the real window: SIGTERM, SIGINT and SIGHUP
# end the game the orderly way wherever it stands (the frame loop, a menu
# down, the version dialog, a question box, an upload waiting on a server
# that never answers): exit code 0, savedata.dat written, and the
# single-instance guard's lock and socket files gone, also when a second
# SIGTERM follows while the game shuts down. Prints how long each end took.
set -u
game=$1 src=$2
. "$(dirname "$0")/support/window.sh"
need_tools Xvfb xdotool import python3
need_probe

# The guard lives in the runtime folder: a private one shows what is left.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
guard_files() { find "$runtime" \( -name '*.lock' -o -name '*.sock' \) 2>/dev/null | wc -l; }

# A server that takes the upload and never answers.
port_file=$runtime/port
python3 - "$port_file" <<'PY' & server=$!
import os, socket, sys
s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(8); s.settimeout(1)
open(sys.argv[1], 'w').write(str(s.getsockname()[1]))
held, parent = [], os.getppid()
while os.getppid() == parent:  # gone with the test, however it ends
    try: held.append(s.accept()[0])
    except socket.timeout: pass
PY
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.1; done
export TOLVERNQUIST_RANKING_HOST=127.0.0.1 TOLVERNQUIST_RANKING_PORT=$(cat "$port_file")

# Each state: how to get there, then the signal.
for state in "loop INT" "menu TERM" "dialog TERM" "dialog HUP" "box HUP" "upload TERM"; do
  set -- $state
  if [ $1 = upload ]; then start_game "$probe" "" 40024; else start_game "$game"; fi
  sleep 1
  case $1 in
    loop) ;;
    menu) click 200 10; within is pixel_is 230 64 "#FFFFFF" || fail "no menu" ;;
    dialog) click 290 10; until_face is || fail "no version dialog" ;;
    box) click 25 10; until_box shown || fail "no question box" ;;
    upload)
      until_face is || fail "no net-ranking dialog"
      key Return   # 登録
      sleep 1 ;;
  esac
  [ "$(guard_files)" -eq 2 ] || fail "the guard has $(guard_files) files before SIG$2"
  [ -e "$work/savedata.dat" ] && fail "savedata.dat before SIG$2"
  start=$(date +%s%N)
  kill -s $2 $gpid
  ends_cleanly "SIG$2 in the $1"
  echo "SIG$2 in the $1: ended in $(( ($(date +%s%N) - start) / 1000000 )) ms"
  [ "$(guard_files)" -eq 0 ] || fail "SIG$2 in the $1 left the guard's files"
done

# A stop sent twice (a service manager, a script): the second comes 20 to
# 120 ms after the first, while the game shuts down, and changes nothing.
# The game's own data makes the shutdown a real one (music, sounds).
for run in $(seq 12); do
  start_game "$game" "$src/data"
  sleep 1
  [ "$(guard_files)" -eq 2 ] || fail "the guard has $(guard_files) files before the double SIGTERM $run"
  gap=$(( 20 + (run - 1) * 100 / 11 ))
  kill -s TERM $gpid
  sleep "$(printf '0.%03d' $gap)"
  kill -s TERM $gpid 2>/dev/null
  ends_cleanly "a second SIGTERM $gap ms after the first (run $run)"
  [ "$(guard_files)" -eq 0 ] || fail "a second SIGTERM $gap ms after the first left the guard's files"
done
echo "SIGTERM twice, 20 to 120 ms apart: 12 of 12 runs ended with 0"

# And stop after stop, as fast as they can be sent, from the first until
# the game has ended: however late in the shutdown one lands, it is heard
# as the same request.
for sig in TERM INT HUP; do
  start_game "$game" "$src/data"
  sleep 1
  [ "$(guard_files)" -eq 2 ] || fail "the guard has $(guard_files) files before the stream of SIG$sig"
  sent=0
  while kill -s $sig $gpid 2>/dev/null; do sent=$((sent + 1)); done
  ends_cleanly "a stream of SIG$sig"
  [ "$(guard_files)" -eq 0 ] || fail "a stream of SIG$sig left the guard's files"
  echo "a stream of SIG$sig ($sent sent): ended with 0"
done

kill $server 2>/dev/null
rm -rf "$runtime"
echo "ok: every stop signal ends the game in order, in every state, however often it comes"
