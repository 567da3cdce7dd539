#!/usr/bin/env bash
# Builds Telvox and starts it with DIR as its data directory, where it
# keeps its address books, logs and notes (without DIR: the directory
# Telvox takes itself, see the README).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target telvox -j"$(nproc)"
if [ $# -gt 0 ]; then
  exec "$here/build/telvox" --dir "$1"
fi
exec "$here/build/telvox"
