#!/usr/bin/env bash
# The data build's loudness meter and mastering: the meter against the
# reference tones of loudness metering, the limiter's ceiling and its loops,
# mastering to a target and the band check of written files.
# Arguments: <game binary> <source dir>.
set -euo pipefail
src=${2:-$(dirname "$0")/..}
py=python3
python3 -c "import numpy" 2>/dev/null || py=/usr/bin/python3
exec "$py" "$src/tests/assets_loudness_test.py" "$src/assets"
