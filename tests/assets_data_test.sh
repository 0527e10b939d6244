#!/usr/bin/env bash
# Checks the built data folder: every list entry and every picture a sprite
# definition names exists and is in the format the game reads, the pose
# numbers the game selects exist, boss frames cover their hit rectangles,
# sounds and music are in the expected formats, and the demo scripts are
# code page 932 with CR LF.  Arguments: <game binary> <source dir>.
set -euo pipefail
src=${2:-$(dirname "$0")/..}
exec python3 "$src/tests/assets_data_test.py" "${TOLV_DATA_DIR:-$src/data}"
