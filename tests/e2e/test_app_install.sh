#!/bin/bash
# Telvox as a user installs it: the README's configuration of the programs
# alone needs neither GoogleTest nor Google Benchmark; `cmake --install`
# into a prefix of its own, started there from an empty directory, away
# from the build tree and its data/: every help file is found beside the
# installed program, and the man pages are installed, with one date and
# the version both programs print. --help, --version and a bad option
# touch no file, and a second Telvox in the same directory says so and ends.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

build="$(dirname "$E2E_TELVOX")"
prefix="$E2E_ROOT/prefix"
source_dir="$(dirname "$E2E_DATA")"

# The README's install builds the programs only: configured as it says,
# with GoogleTest and Google Benchmark out of reach, CMake asks for neither.
cmake -S "$source_dir" -B "$E2E_ROOT/programs" -DCMAKE_BUILD_TYPE=Release -DTELVOX_TESTS=OFF \
  -DTELVOX_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  >"$E2E_CTL/programs.log" 2>&1 ||
  e2e_fail "the programs alone could not be configured: $(tail -n 5 "$E2E_CTL/programs.log")"
grep -q -- '-DTELVOX_TESTS=OFF -DTELVOX_BENCH=OFF' "$source_dir/README.md" ||
  e2e_fail "the README's install does not build the programs alone"

cmake --install "$build" --prefix "$prefix" >"$E2E_CTL/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(tail -n 5 "$E2E_CTL/install.log")"
for f in bin/telvox bin/telvox-books share/telvox/FoneHelp.hlp share/telvox/FoneRead.hlp \
  share/telvox/FoneHlp1.hlp share/man/man1/telvox.1 share/man/man1/telvox-books.1; do
  [[ -e "$prefix/$f" ]] || e2e_fail "the install has no $f"
done
[[ ! -e "$prefix/share/telvox/.gitattributes" ]] || e2e_fail "the install carries data/.gitattributes"
grep -q '^\.TH TELVOX 1' "$prefix/share/man/man1/telvox.1" || e2e_fail "the man page has no title line"

# The options print and end without creating a file.
(cd "$E2E_DIR" && "$prefix/bin/telvox" --help >"$E2E_CTL/help.out") || e2e_fail "--help did not end with 0"
grep -q '^Usage: telvox' "$E2E_CTL/help.out" || e2e_fail "--help printed no usage line"
(cd "$E2E_DIR" && "$prefix/bin/telvox" --version >"$E2E_CTL/version.out") || e2e_fail "--version did not end with 0"
version="$(cat "$E2E_CTL/version.out")"
[[ "$version" =~ ^telvox\ [0-9]+\.[0-9]+$ ]] || e2e_fail "--version printed \"$version\""
release="${version#telvox }"
[[ "$("$prefix/bin/telvox-books" --version)" == "telvox-books $release" ]] ||
  e2e_fail "telvox-books --version does not print \"telvox-books $release\""
# Both man pages: the same date, and the release the programs print.
for page in telvox.1 telvox-books.1; do
  th="$(grep '^\.TH' "$prefix/share/man/man1/$page")"
  [[ "$(awk -F'"' '{print $4}' <<<"$th")" == "Telvox $release" ]] || e2e_fail "$page is not of Telvox $release: $th"
  awk -F'"' '{print $2}' <<<"$th" >>"$E2E_CTL/dates"
done
[[ "$(sort -u "$E2E_CTL/dates" | wc -l)" == 1 ]] || e2e_fail "the man pages' dates differ: $(tr '\n' ' ' <"$E2E_CTL/dates")"
set +e
(cd "$E2E_DIR" && "$prefix/bin/telvox" --bogus 2>"$E2E_CTL/bad.err")
status=$?
set -e
[[ "$status" == 2 ]] || e2e_fail "a bad option ended with $status, not 2"
grep -q "unknown option '--bogus'" "$E2E_CTL/bad.err" || e2e_fail "a bad option gave no usage error"
[[ -z "$(ls -A "$E2E_DIR")" ]] || e2e_fail "the options created files: $(ls -A "$E2E_DIR")"

# A call log, to print and save (after the check that the options made no file).
printf '%s\r\n' "                             Phone Log for Book 1" "" "$(printf '=%.0s' {1..78})" \
  "Date      Time      Name                Number          Minutes  Job Code" "$(printf '=%.0s' {1..78})" "" \
  "01/15/24  09:00 AM  John Smith          555-1234              2              " >"$E2E_DIR/Telvox1.txt"
md5sum "$prefix"/share/telvox/*.hlp >"$E2E_CTL/help.md5"

# The installed program shows help from its share/telvox: Help > Overview
# (FoneHelp.hlp), Help > ReadMe (FoneRead.hlp), Help > Special Features >
# Calculator (FoneHlp1.hlp).
e2e_start "$prefix/bin/telvox"
e2e_wait_for "No Call in Progress"

# A second Telvox in the same directory refuses to start.
set +e
(cd "$E2E_DIR" && "$prefix/bin/telvox" 2>"$E2E_CTL/second.err" </dev/null)
status=$?
set -e
[[ "$status" == 1 ]] || e2e_fail "a second Telvox ended with $status, not 1"
grep -q "Telvox cannot start: Telvox (process [0-9]*) is already running in" "$E2E_CTL/second.err" ||
  e2e_fail "a second Telvox said: $(cat "$E2E_CTL/second.err")"

e2e_send_keys M-h
e2e_wait_for "Overview"
e2e_send_keys o
e2e_wait_for "Telvox Help"
e2e_expect_screen "through a modem on a serial port"
e2e_send_keys Escape
e2e_wait_gone "Telvox Help"
e2e_send_keys M-h
e2e_wait_for "ReadMe"
e2e_send_keys d
e2e_wait_for "ReadMe File"
e2e_send_keys Escape
e2e_wait_gone "ReadMe File"
e2e_send_keys M-h
e2e_wait_for "Special Features"
e2e_send_keys s
e2e_wait_for "Calculator"
e2e_send_keys c
e2e_wait_for "Special Features Help"
e2e_send_keys Escape
e2e_wait_gone "Special Features Help"
if e2e_screen_has "Can't find help file"; then e2e_fail "a help file was not found"; fi

# The installed help is the program's own where it lies: Save Log1 and
# Print Log1 do not go over it.
# The message names the whole path, so where its lines break depends on
# how long the path is: the text inside the message box is read as one.
own_file_said() {
  e2e_screen | sed -n 's/^[^║]*║\(.*\)║.*$/\1/p' | tr '\n' ' ' | tr -s ' ' |
    grep -q "is one of Telvox's own files"
}
own_file_gone() { ! own_file_said; }
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys u s
e2e_wait_for "Enter filename with ext"
e2e_send_keys C-u
e2e_type "$prefix/share/telvox/FoneHlp1.hlp"
e2e_send_keys Enter
e2e_wait_until 10 "the refusal was not shown" own_file_said
e2e_send_keys Enter
e2e_wait_until 10 "the refusal is still shown" own_file_gone
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys u 1
e2e_wait_for "Print Target"
e2e_send_keys M-f
e2e_wait_for "If file exists"
e2e_type "$prefix/share/telvox/FoneHelp.hlp"
e2e_send_keys M-r Enter
e2e_wait_until 10 "the refusal was not shown" own_file_said
e2e_send_keys Enter
e2e_wait_until 10 "the refusal is still shown" own_file_gone
e2e_send_keys Escape
e2e_wait_gone "Print Target"

e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"

# Nor does telvox-books export.
set +e
(cd "$E2E_DIR" && "$prefix/bin/telvox-books" export --book 1 -o "$prefix/share/telvox/FoneRead.hlp" \
  2>"$E2E_CTL/export.err")
status=$?
set -e
[[ "$status" == 1 ]] || e2e_fail "the export onto the installed help ended with $status"
grep -q "it is one of Telvox's own files" "$E2E_CTL/export.err" || e2e_fail "the export said: $(cat "$E2E_CTL/export.err")"
md5sum -c --quiet "$E2E_CTL/help.md5" || e2e_fail "an installed help file changed"
echo "PASS"
