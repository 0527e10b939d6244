#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the game and its data
# build need, and with --tests also those only the tests use. As root it runs
# apt-get itself; for anyone else it prints the one line to run.
#
#   setup.sh [--tests] [--list]
#
# --list prints the packages of the chosen set, one a line, and installs nothing.
set -euo pipefail

# What the game, its music plug-in and its data build need.
GAME_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 python3-numpy
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libvorbis-dev libimgui-dev
  librsvg2-bin fluidsynth timgm6mb-soundfont vorbis-tools sox espeak-ng
)
# What only the tests, benchmarks, sanitizer and fuzz builds and the window
# tests use.
TEST_PACKAGES=(
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xdotool imagemagick x11-utils
)

tests=0 list=0
for arg in "$@"; do
  case "$arg" in
    --tests) tests=1 ;;
    --list) list=1 ;;
    *) echo "usage: setup.sh [--tests] [--list]" >&2; exit 2 ;;
  esac
done
packages=("${GAME_PACKAGES[@]}")
[ "$tests" -eq 1 ] && packages+=("${TEST_PACKAGES[@]}")
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages; please run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
