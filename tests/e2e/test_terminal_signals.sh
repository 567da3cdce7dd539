#!/bin/bash
# Every signal that ends the real binary gives the terminal back: the
# shell's screen (not the alternate one), no mouse reporting, the cursor
# shown and the line discipline as it was. SIGTERM and SIGHUP end it in
# its own way; asked again while it ends, it still ends cleanly.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_TERMDEMO" ]] || e2e_fail "the path of telvox_termdemo is the third argument"

# e2e_signal_ends NAME [crash]: starts Telvox, sends the signal, checks the
# end (a crash may end with the status of a sanitizer's report instead).
e2e_signal_ends() {
  local name="$1" crash="${2:-}" number
  number="$(kill -l "$name")"
  e2e_tmux kill-server >/dev/null 2>&1 || true
  e2e_start "$E2E_TELVOX"
  e2e_wait_for "No Call in Progress"
  [[ "$(e2e_pane '#{alternate_on}')" == 1 ]] || e2e_fail "Telvox does not draw on the alternate screen"
  [[ "$(e2e_pane '#{mouse_any_flag}')" == 1 ]] || e2e_fail "Telvox does not ask for the mouse"
  kill "-$name" "$(e2e_pid)"
  e2e_wait_exit 10
  if [[ -n "$crash" ]]; then
    [[ "$E2E_STATUS" != 0 ]] || e2e_fail "after SIG$name the program ended with status 0"
  else
    [[ "$E2E_STATUS" == $((128 + number)) ]] ||
      e2e_fail "after SIG$name the program ended with status $E2E_STATUS, not $((128 + number))"
  fi
  e2e_expect_terminal_restored
}

for name in TERM HUP QUIT INT USR1 USR2 ALRM XFSZ XCPU PIPE VTALRM PROF; do
  e2e_signal_ends "$name"
done
e2e_signal_ends SEGV crash
e2e_signal_ends ABRT crash

# SIGTERM twice at once: whether the second finds the first still waiting
# or the program ending, it ends with the terminal given back and the book
# whole.
e2e_tmux kill-server
e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
pid="$(e2e_pid)"
kill -TERM "$pid"
kill -TERM "$pid"
e2e_wait_exit 10
[[ "$E2E_STATUS" == 143 ]] || e2e_fail "after two SIGTERMs the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
size="$(stat -c %s "$E2E_DIR/DialLst1.Dat")"
[[ "$size" == 618 ]] || e2e_fail "DialLst1.Dat is $size bytes long, not 618"

# Asked again while it ends and waits for input as it ends (the demo's F7):
# the second request ends it through its own unwinding.
e2e_tmux kill-server
e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"
e2e_send_keys F7
e2e_wait_for "ending slowly"
pid="$(e2e_pid)"
kill -TERM "$pid"
e2e_wait_for "asked to end by signal 15"
e2e_running || e2e_fail "the demo did not go on waiting as it ended"
kill -HUP "$pid"
e2e_wait_exit 10
[[ "$E2E_STATUS" == 129 ]] || e2e_fail "the demo ended with status $E2E_STATUS, not 129"
e2e_expect_terminal_restored
e2e_expect_screen "termdemo ended while ending, status 129"

# SIGTSTP: the terminal goes back to the shell while the program is
# stopped, and the screen comes back when it goes on.
e2e_tmux kill-server
e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"
pid="$(e2e_pid)"
kill -TSTP "$pid"
e2e_stopped() {
  local _pid _name state _rest
  read -r _pid _name state _rest <"/proc/$1/stat"
  [[ "$state" == T ]]
}
e2e_wait_until 10 "the demo did not stop" e2e_stopped "$pid"
[[ "$(e2e_pane '#{alternate_on}')" == 0 ]] || e2e_fail "the stopped demo kept the alternate screen"
[[ "$(e2e_pane '#{mouse_any_flag}')" == 0 ]] || e2e_fail "the stopped demo kept the mouse"
kill -CONT "$pid"
e2e_wait_for "Telvox terminal demo"
e2e_send_keys a
e2e_wait_for "key 65 ch 97 shift 0"
e2e_send_keys Escape
e2e_wait_exit
e2e_expect_terminal_restored
echo "PASS"
