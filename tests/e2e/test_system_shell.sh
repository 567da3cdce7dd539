#!/bin/bash
# Ctrl+S into a real /bin/sh: the banner, a command, Ctrl+C that stops
# the shell's command and not Telvox, exit, and back to the main window
# with the terminal intact; a shell that is not there or is a directory
# is said; SIGTERM while the shell is open.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# tmux gives every pane its own SHELL: env sets the program's.
e2e_start /usr/bin/env SHELL=/bin/sh 'PS1=e2e-sh$ ' "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
e2e_send_keys C-s
e2e_wait_for "Type 'exit'"
e2e_send_keys Enter
e2e_wait_for "***** Enter exit to return to Telvox *****"
e2e_wait_for "e2e-sh$"
[[ "$(e2e_pane '#{alternate_on}')" == 0 ]] || e2e_fail "the shell runs on the alternate screen"
[[ "$(e2e_pane '#{mouse_any_flag}')" == 0 ]] || e2e_fail "the terminal still reports the mouse to the shell"
e2e_type 'echo "sum $((6 * 7))"'
e2e_send_keys Enter
e2e_wait_for "sum 42"
# The terminal is in the shell's own modes: echo and line editing work.
e2e_type 'stty -a | grep -o -- " echo " | head -1 | sed "s/ echo /echo is on/"'
e2e_send_keys Enter
e2e_wait_for "echo is on"
# Ctrl+C ends the shell's command; Telvox goes on.
e2e_type "sleep 30"
e2e_send_keys Enter
sleep 0.5
e2e_send_keys C-c
e2e_type 'echo "after $((1 + 1))"'
e2e_send_keys Enter
e2e_wait_for "after 2"
e2e_running || e2e_fail "Telvox ended with the shell's Ctrl+C"
e2e_type "cd / && exit"
e2e_send_keys Enter
e2e_wait_for "No Call in Progress"
[[ "$(e2e_pane '#{alternate_on}')" == 1 ]] || e2e_fail "Telvox is not back on its screen"
# Telvox takes keys again and still works in its own directory.
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
[[ -f "$E2E_DIR/DialLst1.Dat" ]] || e2e_fail "DialLst1.Dat is not in the program's directory"

# A SHELL that cannot be started is said with its reason (the texts
# after the shell, as the message box shows them), and Telvox goes on.
refused_shell() {
  local shell=$1
  shift
  e2e_tmux kill-server
  e2e_start /usr/bin/env SHELL="$shell" "$E2E_TELVOX"
  e2e_wait_for "No Call in Progress"
  e2e_send_keys C-s
  e2e_wait_for "Type 'exit'"
  e2e_send_keys Enter
  e2e_wait_for "The command shell could not be started."
  local text
  for text in "$@"; do e2e_expect_screen "$text"; done
  e2e_send_keys Enter
  e2e_wait_gone "could not be started"
  e2e_send_keys M-f
  e2e_wait_for "Exit Telvox"
  e2e_send_keys x
  e2e_wait_exit 10
  [[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
  e2e_expect_terminal_restored
}
refused_shell /no/such/shell "/no/such/shell was not found."
refused_shell /tmp "The program /tmp cannot be run: it is a" "directory."

# SIGTERM while the shell is open: the shell goes on, and Telvox ends as
# the signal asked once the shell is left, the terminal given back.
e2e_tmux kill-server
e2e_start /usr/bin/env SHELL=/bin/sh 'PS1=e2e-sh$ ' "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
e2e_send_keys C-s
e2e_wait_for "Type 'exit'"
e2e_send_keys Enter
e2e_wait_for "e2e-sh$"
kill -TERM "$(e2e_pid)"
e2e_type 'echo "still $((2 + 2))"'
e2e_send_keys Enter
e2e_wait_for "still 4"
e2e_running || e2e_fail "Telvox ended under the open shell"
e2e_type "exit"
e2e_send_keys Enter
e2e_wait_exit 10
[[ "$E2E_STATUS" == 143 ]] || e2e_fail "the program ended with status $E2E_STATUS, not 143"
e2e_expect_terminal_restored
saver="$(dd if="$E2E_DIR/DialLst1.Dat" bs=1 skip=169 count=3 status=none)"
[[ "$saver" == "-10" ]] || e2e_fail "the screen-saver setting reads '$saver'"
echo "PASS"
