#!/usr/bin/env bash
# Writes cmake/startup-order.txt: the functions of telvox that its start-up
# and a few seconds of its idle loop run, which the build links first (see
# CMakeLists.txt), so that the code the program runs at every start lies
# together and only it becomes resident. Run it again when start-up
# changes much; names the program no longer holds are passed over by the
# linker, new ones are linked where they fall.
#
# The functions are those valgrind's callgrind saw run, in telvox started
# on a pseudo-terminal of 80 by 25 (build/telvox_ptymeter) with a book of
# its own. Installs valgrind when it is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" valgrind
build="$here/build"
cmake -S "$here" -B "$build" -DTELVOX_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target telvox telvox_ptymeter >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/telvox-order.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
meter="$build/telvox_ptymeter"
# A first start makes the books, which every later start reads.
mkdir -p "$work/one"
"$meter" pty --dir "$work/one" --step wait:2500 -- "$build/telvox" --dir . >/dev/null
rm -f "$work/one/.telvox.lock"
"$meter" pty --timeout 120 --copy "$work/one/DialLst1.Dat" --step wait:15000 -- \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/callgrind.out" "$build/telvox" >/dev/null
python3 - "$work/callgrind.out" "$build/telvox" >"$here/cmake/startup-order.txt" <<'PY'
import re, sys
# callgrind names each object and function once in full, "(id) name", and
# by "(id)" after that; the functions of an object follow its "ob=" line.
objects, functions = {}, {}
def named(table, text):
    m = re.match(r'\((\d+)\)(?: (.*))?$', text)
    if not m:
        return text
    if m.group(2) is not None:
        table[m.group(1)] = m.group(2)
    return table.get(m.group(1), '')
current, seen = None, set()
for line in open(sys.argv[1]):
    key, _, rest = line.rstrip('\n').partition('=')
    if key == 'ob':
        current = named(objects, rest)
    elif key == 'cob':
        named(objects, rest)
    elif key == 'fn':
        name = named(functions, rest)
        if current == sys.argv[2] and name not in seen:
            seen.add(name)
            print(name)
    elif key == 'cfn':
        named(functions, rest)
PY
echo "$(wc -l <"$here/cmake/startup-order.txt") functions in cmake/startup-order.txt"
