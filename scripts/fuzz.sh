#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds (argument: seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
# A single input that runs longer than this is a hang and fails the target;
# the whole run is cut off after its time plus a margin, so a hang outside
# the inputs (start-up, a reader that never returns) is reported too.
input_secs=${FUZZ_INPUT_SECONDS:-10}
run_limit=$((secs + 60 + input_secs))
command -v clang++ >/dev/null || { echo "fuzz: clang++ missing, skipped"; exit 0; }
ls tests/fuzz/*_fuzz.cpp >/dev/null 2>&1 || exit 0
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLV_FUZZ=ON -DTOLV_DATA=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined" >/dev/null
. scripts/progress.sh
build_with_progress build-fuzz -j"$(nproc)"
pass=0; fail=0
for t in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$t" .cpp)
  corpus=build-fuzz/corpus/$name; mkdir -p "$corpus"
  seeds=tests/fuzz/corpus/$name
  if (cd build-fuzz && timeout -k 10 "$run_limit" ./"$name" -max_total_time="$secs" -timeout="$input_secs" \
        -rss_limit_mb=2048 "corpus/$name" $( [ -d "../$seeds" ] && echo "../$seeds" ) >"$name.log" 2>&1); then
    pass=$((pass+1)); echo "fuzz $name: ok"
  else
    rc=$?
    fail=$((fail+1))
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then echo "fuzz $name: FAILED (hung, stopped after ${run_limit}s)"
    else echo "fuzz $name: FAILED"; fi
    tail -40 "build-fuzz/$name.log"
  fi
done
echo "fuzz: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
