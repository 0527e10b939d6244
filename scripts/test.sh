#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then gives each fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
