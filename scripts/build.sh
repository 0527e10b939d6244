#!/usr/bin/env bash
# Configures and builds the game, its data and its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
. scripts/progress.sh
build_with_progress build -j"$(nproc)"
