#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, runs the unit and
# end-to-end tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, then gives each fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
bash scripts/sanitize.sh
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
