#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a short
# time (FUZZ_SECONDS, default 10) on its seed corpus. Does nothing when
# clang is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "fuzz: no clang++ here, the fuzz targets are not run"
  exit 0
fi
build="$here/build-fuzz"
CXX="$clang" cmake -S "$here" -B "$build" -DTELVOX_FUZZ=ON -DTELVOX_TESTS=OFF -DTELVOX_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
seconds=${FUZZ_SECONDS:-10}
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$here/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "fuzz: $name for ${seconds} s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 || {
    tail -n 40 "$work.log"
    echo "fuzz: $name found a fault"
    exit 1
  }
  rm -rf "$work" "$work.log"
done
