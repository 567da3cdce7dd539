#!/bin/bash
# Incomplete and broken escape sequences at the real terminal: they become
# the keys they hold after a short wait, and nothing stops the clock or the
# signals meanwhile (ESC [ < CR with xterm's TERM, ESC [ M with tmux's).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_TERMDEMO" ]] || e2e_fail "the path of telvox_termdemo is the third argument"

# e2e_ticks: the demo's second count now.
e2e_ticks() {
  local screen
  screen="$(e2e_screen)"
  [[ "$screen" =~ ticks\ ([0-9]+) ]] || e2e_fail "the demo shows no tick count"
  echo "${BASH_REMATCH[1]}"
}

# e2e_ticks_go_on: the count grows by two more.
e2e_ticks_go_on() {
  local now
  now="$(e2e_ticks)"
  e2e_wait_for "ticks $((now + 2))" 6
}

for term in xterm-256color tmux-256color; do
  e2e_tmux kill-server >/dev/null 2>&1 || true
  e2e_start -t "$term" "$E2E_TERMDEMO"
  e2e_wait_for "ticks 1" 5

  # ESC [ < CR: Alt+[, then < typed, then Enter.
  e2e_send_bytes 1b 5b 3c 0d
  e2e_wait_for "key 13 ch 13 shift 0"
  e2e_expect_screen "key 255 ch 0 shift 4"
  e2e_expect_screen "key 255 ch 60 shift 0"
  e2e_ticks_go_on

  # ESC [ M alone (an X10 mouse report cut short): Alt+[ and M after the wait.
  e2e_send_bytes 1b 5b 4d
  e2e_wait_for "key 77 ch 77 shift 1"
  e2e_ticks_go_on
  # A whole X10 report is a click.
  e2e_send_bytes 1b 5b 4d 20 2b 26 1b 5b 4d 23 2b 26
  e2e_wait_for "mouse up x 10 y 5 button 1"
  e2e_expect_screen "mouse down x 10 y 5 button 1"

  # ESC [ < alone, and a signal while it is held.
  e2e_send_bytes 1b 5b 3c
  kill -TERM "$(e2e_pid)"
  e2e_wait_exit 5
  [[ "$E2E_STATUS" == 143 ]] || e2e_fail "with TERM=$term the demo ended with status $E2E_STATUS"
  e2e_expect_terminal_restored
done

# The real binary: the main window's clock goes on after a partial sequence,
# and the menus still answer.
e2e_clock() {
  local screen
  screen="$(e2e_screen)"
  [[ "$screen" =~ ([0-9]{1,2}:[0-9]{2}:[0-9]{2}\ [AP]M) ]] || e2e_fail "the main window shows no time"
  echo "${BASH_REMATCH[1]}"
}
e2e_clock_moves() {
  local first
  first="$(e2e_clock)"
  e2e_wait_gone "$first" 5
}

for term in xterm-256color screen; do
  e2e_tmux kill-server >/dev/null 2>&1 || true
  e2e_start -t "$term" "$E2E_TELVOX"
  e2e_wait_for "No Call in Progress"
  e2e_send_bytes 1b 5b 3c
  e2e_clock_moves
  e2e_send_bytes 1b 5b 4d
  e2e_clock_moves
  e2e_send_keys M-f
  e2e_wait_for "Exit Telvox"
  e2e_send_keys Escape
  e2e_wait_gone "Exit Telvox"
  kill -TERM "$(e2e_pid)"
  e2e_wait_exit 10
  [[ "$E2E_STATUS" == 143 ]] || e2e_fail "with TERM=$term Telvox ended with status $E2E_STATUS"
  e2e_expect_terminal_restored
done
echo "PASS"
