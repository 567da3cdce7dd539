#!/usr/bin/env bash
# Builds Telvox with every test and runs them all (unit, scenario and the
# end-to-end tests in tmux). Set TELVOX_SANITIZE=1 for the sanitizer build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build"
flags=()
if [ "${TELVOX_SANITIZE:-0}" = 1 ]; then
  build="$here/build-asan"
  flags+=(-DTELVOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DTELVOX_BENCH=OFF)
fi
cmake -S "$here" -B "$build" -DTELVOX_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
