# Sourced by the build scripts, never run.
#
#   build_with_progress DIR [cmake --build options...]
#
# Builds DIR with one progress line in place of ninja's line a file: rewritten
# in place on a terminal, a line at each quarter elsewhere (a CI log). The
# compilers' warnings and errors and the data build's summary pass through.
# VERBOSE=1 shows everything, with the commands.
build_with_progress() {
  local dir=$1; shift
  if [ -n "${VERBOSE:-}" ]; then
    cmake --build "$dir" "$@"
    return
  fi
  local tty=0
  [ -t 1 ] && tty=1
  NINJA_STATUS='@progress@ %f %t ' cmake --build "$dir" "$@" | awk -v tty="$tty" -v dir="$dir" '
    BEGIN { shown = 25 }
    $1 == "@progress@" {
      pct = $3 > 0 ? int(100 * $2 / $3) : 100
      if (tty) { printf "\r%s: %3d%% (%d of %d steps)", dir, pct, $2, $3; open = 1 }
      else if (pct >= shown) { q = pct - pct % 25; printf "%s: %d%% of %d steps\n", dir, q, $3; shown = q + 25 }
      fflush(); next
    }
    { if (open) { printf "\n"; open = 0 } print; fflush() }
    END { if (open) printf "\n" }'
}
