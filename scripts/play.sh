#!/usr/bin/env bash
# Installs what the game needs and is missing, builds the game and its data
# (nothing of the tests), and starts it from the folder that holds data/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A new build/ gets the game alone; one that the test command set up keeps
# its tests, of which only the game's part is built here.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
. scripts/progress.sh
build_with_progress build --target play -j"$(nproc)"
exec ./build/tolvernquist "$@"
