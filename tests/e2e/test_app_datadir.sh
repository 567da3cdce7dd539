#!/bin/bash
# The data directory of a new user: Telvox started in an empty directory
# with neither --dir nor TELVOX_DIR makes $XDG_DATA_HOME/telvox (mode
# 0700) and keeps its book there, leaving the directory it was started in
# empty; the About box names it. Started again from another directory it
# finds the name added before, its shell starts where it was started, and
# telvox-books finds the same book. A --dir that cannot be made is said
# before the screen is touched, with status 1.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

unset TELVOX_DIR
export XDG_DATA_HOME="$E2E_ROOT/xdg"
data="$XDG_DATA_HOME/telvox"
books="$(dirname "$E2E_TELVOX")/telvox-books"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
[[ -d "$data" ]] || e2e_fail "$data was not made"
[[ "$(stat -c %a "$data")" == 700 ]] || e2e_fail "$data has mode $(stat -c %a "$data"), not 700"

# Help, About Telvox names the data directory.
e2e_send_keys M-h
e2e_wait_for "About Telvox"
e2e_send_keys a
e2e_wait_for "Data: "
e2e_expect_screen "${data: -30}"
e2e_send_keys Enter
e2e_wait_gone "Data: "

# File, Add Name, Book1: a name into the book.
e2e_send_keys M-f
e2e_send_keys a
e2e_send_keys 1
e2e_wait_for "Input Data"
e2e_type "Jane Doe"
e2e_send_keys Enter
e2e_type "555-7777"
e2e_send_keys M-d
e2e_wait_gone "Input Data"
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
grep -q "Jane Doe" "$data/DialLst1.Dat" || e2e_fail "the name is not in $data/DialLst1.Dat"
[[ -z "$(ls -A "$E2E_DIR")" ]] || e2e_fail "the directory Telvox was started in holds $(ls -A "$E2E_DIR")"

# The next start, from another directory, finds the name in Book1.
e2e_tmux kill-server
E2E_DIR="$E2E_ROOT/other"
mkdir -p "$E2E_DIR"
e2e_start /usr/bin/env SHELL=/bin/sh 'PS1=e2e-sh$ ' "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_send_keys F10
e2e_send_keys 1
e2e_wait_for "Sel Name & press <OK> or dbl click"
e2e_send_keys j
e2e_send_keys Enter
e2e_wait_gone "Sel Name & press"
e2e_wait_for "555-7777"

# The command shell starts where Telvox was started, not in its data.
e2e_send_keys C-s
e2e_wait_for "Type 'exit'"
e2e_send_keys Enter
e2e_wait_for "e2e-sh$"
e2e_type "pwd >'$E2E_CTL/shell-pwd'; exit"
e2e_send_keys Enter
e2e_wait_for "No Call in Progress"
[[ "$(cat "$E2E_CTL/shell-pwd")" == "$E2E_DIR" ]] ||
  e2e_fail "the shell started in $(cat "$E2E_CTL/shell-pwd"), not in $E2E_DIR"
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
[[ -z "$(ls -A "$E2E_DIR")" ]] || e2e_fail "the second start left $(ls -A "$E2E_DIR") where it was started"

# telvox-books, run from a third directory, takes the same book.
mkdir -p "$E2E_ROOT/third"
found="$(cd "$E2E_ROOT/third" && "$books" find jane)" || e2e_fail "telvox-books find failed: $found"
[[ "$found" == *"Jane Doe"*"555-7777"* ]] || e2e_fail "telvox-books found: $found"

# A --dir that cannot be made: a sentence and status 1, no screen.
: >"$E2E_ROOT/file"
set +e
(cd "$E2E_ROOT/third" && "$E2E_TELVOX" --dir "$E2E_ROOT/file/sub" >"$E2E_CTL/bad.out" 2>"$E2E_CTL/bad.err" </dev/null)
status=$?
set -e
[[ "$status" == 1 ]] || e2e_fail "a --dir that cannot be made ended with $status, not 1"
[[ "$(cat "$E2E_CTL/bad.err")" == "Telvox cannot start: The data directory $E2E_ROOT/file/sub cannot be made: Not a directory." ]] ||
  e2e_fail "a --dir that cannot be made said: $(cat "$E2E_CTL/bad.err")"
[[ ! -s "$E2E_CTL/bad.out" ]] || e2e_fail "a --dir that cannot be made wrote to the terminal: $(cat -v "$E2E_CTL/bad.out")"
echo "PASS"
