#!/usr/bin/env bash
# Builds Telvox and starts it in DIR (default: the current directory),
# which is where it keeps its address books, logs and notes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$PWD}
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target telvox -j"$(nproc)"
mkdir -p "$dir"
cd "$dir"
exec "$here/build/telvox"
