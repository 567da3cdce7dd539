#!/usr/bin/env bash
# Builds Telvox with every test and runs them all (unit, scenario and the
# end-to-end tests in tmux). Set TELVOX_SANITIZE=1 for the sanitizer build.
#
# The tests keep their temporary files and directories (and the tmux
# servers' sockets) in a directory of this run's own, which is removed at
# the end; a test that leaves anything in it fails the run, named.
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
scratch=$(mktemp -d "${TMPDIR:-/tmp}/telvox-tests.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 1777 "$scratch"  # as /tmp: the parts of tests run as an ordinary user work there too
cd "$build"
status=0
TMPDIR="$scratch" TMUX_TMPDIR="$scratch" ctest --output-on-failure -j"$(nproc)" || status=$?
left=$(cd "$scratch" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
if [ -n "$left" ]; then
  echo "test.sh: the tests left these behind in $scratch:" >&2
  echo "$left" | sed 's/^/  /' >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
