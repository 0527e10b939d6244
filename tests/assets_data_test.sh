#!/usr/bin/env bash
# Checks the built data folder: every list entry and every picture a sprite
# definition names exists and is in the format the game reads, the pose
# numbers the game selects exist, boss frames cover their hit rectangles and
# their pictures lie on them (with the data build's own measure, whose table
# must be the game's), sounds and music are in the expected formats, and the
# demo scripts are code page 932 with CR LF.  Arguments: <game binary> <source dir>.
set -euo pipefail
src=${2:-$(dirname "$0")/..}
# the system interpreter carries numpy even where a user-level python3 does not
py=python3
python3 -c 'import numpy' 2>/dev/null || py=/usr/bin/python3
exec "$py" "$src/tests/assets_data_test.py" "${TOLV_DATA_DIR:-$src/data}"
