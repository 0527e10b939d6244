#!/usr/bin/env bash
# Installs the Debian packages the game, its data build and its tests need.
# As root it runs apt-get itself; for anyone else it prints the one line to run.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 python3-numpy
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libvorbis-dev libimgui-dev
  googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  librsvg2-bin fluidsynth timgm6mb-soundfont vorbis-tools sox espeak-ng
  xvfb xdotool imagemagick x11-utils
)
missing=()
for p in "${PACKAGES[@]}"; do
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
