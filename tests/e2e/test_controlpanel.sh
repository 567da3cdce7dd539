#!/bin/bash
# The control panel with the real binary: Sample 2 chosen and stored, then
# Telvox started again shows the stored colours on its main window (bright
# cyan on magenta instead of bright white on cyan).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The main window's status line as the terminal colours it.
status_line() { e2e_tmux capture-pane -e -p -t "$E2E_SESSION" | grep -F "No Call in Progress"; }
# True when the line sets the colour of an SGR parameter (46: cyan
# background, 45: magenta background, 96: bright cyan text, 97: bright white).
has_colour() { grep -Eq $'\e\\[([0-9]+;)*'"$2"'[;m]' <<<"$1"; }

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
line="$(status_line)"
has_colour "$line" 46 || e2e_fail "the first start does not show the cyan background: $line"
has_colour "$line" 97 || e2e_fail "the first start does not show bright white text: $line"

e2e_send_keys C-p
e2e_wait_for "Screen Element:"
e2e_send_keys M-u
e2e_send_keys Down
sleep 0.3
e2e_send_keys M-r
e2e_wait_gone "Screen Element:"
[[ -f "$E2E_DIR/FonCtrlP.ini" ]] || e2e_fail "Store wrote no FonCtrlP.ini"
expected=$(printf ' 12 \r\n 5 \r\n 11 \r\n-1 \r\n 15 \r\n 0 \r\n 5 \r\n 178 \r\n 3 \r\n 7 \r\n 0 \r\n 8 \r\n 15 \r\n 7 \r\n 0 \r\n-1 \r\n 8 \r\n 11 \r\n 2 \r\n 11 \r\n 5 \r\n' | od -An -tx1)
actual=$(od -An -tx1 <"$E2E_DIR/FonCtrlP.ini")
[[ "$actual" == "$expected" ]] || e2e_fail "FonCtrlP.ini holds other bytes than Sample 2's: $actual"

e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"

# Started again in the same directory: the stored colours.
e2e_tmux kill-server >/dev/null 2>&1 || true
e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
line="$(status_line)"
has_colour "$line" 45 || e2e_fail "the main window is not magenta after the restart: $line"
has_colour "$line" 96 || e2e_fail "the main window's text is not bright cyan after the restart: $line"
has_colour "$line" 46 && e2e_fail "the main window still shows the cyan of Sample 1: $line"
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys x
e2e_wait_exit 10
e2e_expect_terminal_restored
echo "PASS"
