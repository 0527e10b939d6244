#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs the unit and
# end-to-end tests there, so a read outside a buffer or undefined behaviour
# fails the run. The data folder is the one scripts/build.sh made. The window
# tests are left out: they drive the real SDL window under Xvfb, whose
# libraries are not built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d data ] || { echo "sanitize: data/ missing, run scripts/build.sh first" >&2; exit 1; }
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Leaks are not looked for: fontconfig and SDL keep their caches to the end.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLV_DATA=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
. scripts/progress.sh
build_with_progress build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" --timeout 900 -E '^sdl_'
