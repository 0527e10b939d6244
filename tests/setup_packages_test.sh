#!/usr/bin/env bash
# scripts/setup.sh against a fake package database (dpkg-query, apt-get and id
# stand-ins first on PATH): the play command's set installs the game's
# packages and nothing that only the tests use, the test command's set adds
# those, nothing is installed once everything is there, and a user who is not
# root is told the one line to run instead.
set -u
src=$2
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/dpkg-query" <<'SH'
#!/bin/sh
# dpkg-query -W -f='${Status}' NAME: installed only when NAME is in FAKE_INSTALLED
for p in $FAKE_INSTALLED; do [ "$p" = "$3" ] && { printf 'install ok installed'; exit 0; }; done
exit 1
SH
cat >"$fake/apt-get" <<'SH'
#!/bin/sh
[ "$1" = install ] && { shift; printf '%s\n' "$@" | grep -v '^-' >>"$FAKE_LOG"; }
exit 0
SH
printf '#!/bin/sh\necho "$FAKE_UID"\n' >"$fake/id"
chmod +x "$fake/dpkg-query" "$fake/apt-get" "$fake/id"

failures=0
fail() { echo "FAIL: $*" | tr '\n' ' '; echo; failures=$((failures + 1)); }
# Runs setup.sh with ARGS as user FAKE_UID; sets $rc, $installed (what apt-get
# was asked for, one a line) and $said (its stderr).
setup() {
  : >"$fake/log"
  said=$(FAKE_LOG="$fake/log" PATH="$fake:$PATH" bash "$src/scripts/setup.sh" "$@" 2>&1 >/dev/null)
  rc=$?
  installed=$(sort "$fake/log")
}
has_any() { local p; for p in $2; do grep -qx "$p" <<<"$1" && return 0; done; return 1; }
has_all() { local p; for p in $2; do grep -qx "$p" <<<"$1" || return 1; done; return 0; }

# What only the tests use: their libraries, the compiler of the sanitizer and
# fuzz builds, and the tools of the window tests.
test_only="googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool imagemagick x11-utils"
# What a game without its window, menu, font, music or data could not do without.
essential="cmake ninja-build libsdl2-dev libimgui-dev fonts-ipafont-gothic libvorbis-dev librsvg2-bin fluidsynth"
game_list=$(bash "$src/scripts/setup.sh" --list | sort)
all_list=$(bash "$src/scripts/setup.sh" --tests --list | sort)

export FAKE_UID=0 FAKE_INSTALLED=
setup
[ $rc -eq 0 ] || fail "play set-up exit $rc: $said"
[ "$installed" = "$game_list" ] || fail "play set-up installed what --list does not say: $installed"
has_any "$installed" "$test_only" && fail "play set-up installs test packages: $installed"
has_all "$installed" "$essential" || fail "play set-up leaves out what the game needs: $installed"

setup --tests
[ "$installed" = "$all_list" ] || fail "test set-up installed what --tests --list does not say"
has_all "$installed" "$test_only $essential" || fail "test set-up leaves out packages: $installed"

FAKE_INSTALLED="libsdl2-dev cmake" setup
grep -qx libsdl2-dev <<<"$installed" && fail "an installed package is installed again"

FAKE_INSTALLED=$all_list setup --tests
[ $rc -eq 0 ] && [ -z "$installed" ] || fail "set-up with everything there ran apt-get (exit $rc): $installed"

FAKE_UID=1000 setup
[ $rc -ne 0 ] && [ -z "$installed" ] || fail "a user who is not root: exit $rc, apt-get asked for $installed"
line=$(grep 'sudo apt-get install' <<<"$said" | tr ' ' '\n' | grep -v -e '^$' -e '^sudo$' -e '^apt-get$' -e '^install$' | sort)
[ "$line" = "$game_list" ] || fail "the line a user is told to run is not the game's set: $said"

[ $failures -eq 0 ] || exit 1
echo "ok: the play set-up installs $(wc -l <<<"$game_list") game packages and no test package; the test set-up adds $(($(wc -l <<<"$all_list") - $(wc -l <<<"$game_list")))"
