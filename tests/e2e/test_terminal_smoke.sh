# The real curses terminal in tmux: glyphs, keys, mouse, handing the
# terminal to an outside program, and the terminal given back on Esc and on
# SIGTERM.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_TERMDEMO" ]] || e2e_fail "the path of telvox_termdemo is the third argument"

e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"

# Code-page bytes appear as their glyphs, control bytes included.
e2e_expect_screen "╔═ Telvox terminal demo ═"
e2e_expect_screen "smiley ☺ note ♪ heart ♥ house ⌂"
e2e_expect_screen "shades ░▒▓█ e-acute é pi π escape ← bytes"
# Characters beyond the code page: wide ones over two cells, an accent on
# its letter; an underlined cell where the terminal has underlining (tmux
# does) is sent as underlined, between cells that are not.
e2e_expect_screen "wide 日本 😀 e"$'\xcc\x81'" — under"
# The right border stays in its column after the wide characters.
[[ "$(e2e_screen | grep 'wide')" == *"under"*([ ])"║" ]] || e2e_fail "the wide characters moved the border"
under="$(e2e_tmux capture-pane -p -e -t "$E2E_SESSION" | grep 'wide')"
[[ "$under" == *$'u\e[4mn\e[24md'* || "$under" == *$'u\e[4mn\e[0'* ]] ||
  e2e_fail "the underlined cell is not underlined: $(printf '%q' "$under")"
e2e_expect_screen "╚══════"
[[ "$(e2e_screen | tail -n 1)" == *"♦" ]] || e2e_fail "the bottom right cell is not drawn"
# The deadline of the wait passes: the demo counts seconds.
e2e_wait_for "ticks 1" 5

# Keys as key code, typed byte and shift mask.
e2e_send_keys a
e2e_wait_for "key 65 ch 97 shift 0"
e2e_send_keys A
e2e_wait_for "key 65 ch 65 shift 1"
e2e_send_keys 7
e2e_wait_for "key 55 ch 55 shift 0"
e2e_send_keys C-c
e2e_wait_for "key 67 ch 3 shift 2"
e2e_running || e2e_fail "Ctrl+C ended the program"
e2e_send_keys C-s C-z C-q
e2e_wait_for "key 81 ch 17 shift 2"
e2e_expect_screen "key 83 ch 19 shift 2"
e2e_expect_screen "key 90 ch 26 shift 2"
e2e_running || e2e_fail "Ctrl+Z or Ctrl+S stopped the program"
e2e_send_keys M-x
e2e_wait_for "key 88 ch 0 shift 4"
e2e_send_keys Enter Tab BTab BSpace
e2e_wait_for "key 8 ch 8 shift 0"
e2e_expect_screen "key 13 ch 13 shift 0"
e2e_expect_screen "key 9 ch 9 shift 0"
e2e_expect_screen "key 9 ch 0 shift 1"
e2e_send_keys Up Left C-Right S-Down Home PPage DC F1 F12 S-F5
e2e_wait_for "key 116 ch 0 shift 1"
for line in "key 38 ch 0 shift 0" "key 37 ch 0 shift 0" "key 39 ch 0 shift 2" "key 40 ch 0 shift 1" \
  "key 36 ch 0 shift 0" "key 33 ch 0 shift 0" "key 46 ch 0 shift 0" "key 112 ch 0 shift 0" \
  "key 123 ch 0 shift 0"; do
  e2e_expect_screen "$line"
done
# A typed character outside ASCII arrives as its code point.
e2e_type "é"
e2e_wait_for "key 255 ch 233 shift 0"
e2e_type "€"
e2e_wait_for "key 255 ch 8364 shift 0"
e2e_type "日"
e2e_wait_for "key 255 ch 26085 shift 0"

# A mouse click at column 10, row 5 (0-based).
e2e_click 10 5
e2e_wait_for "mouse up x 10 y 5 button 1"
e2e_expect_screen "mouse down x 10 y 5 button 1"

# An outside program gets a normal terminal; the screen comes back after.
e2e_send_keys F2
e2e_wait_for "outside program ran"
[[ "$(e2e_pane '#{alternate_on}')" == 0 ]] || e2e_fail "the outside program ran on the alternate screen"
e2e_send_keys Enter
e2e_wait_for "outside program returned 0"
e2e_expect_screen "smiley ☺ note ♪"

# Esc ends the demo; the terminal is back to normal.
e2e_send_keys Escape
e2e_wait_exit
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the demo ended with status $E2E_STATUS"
e2e_expect_terminal_restored
e2e_expect_screen "termdemo ended by Esc"

# SIGTERM reaches the program as an event; it ends itself and the terminal
# is given back.
e2e_tmux kill-server
e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"
kill -TERM "$(e2e_pid)"
e2e_wait_exit
[[ "$E2E_STATUS" == 143 ]] || e2e_fail "the demo ended with status $E2E_STATUS after SIGTERM"
e2e_expect_terminal_restored
e2e_expect_screen "termdemo ended by signal 15"

# A crash gives the terminal back as well.
e2e_tmux kill-server
e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"
kill -SEGV "$(e2e_pid)"
e2e_wait_exit
[[ "$E2E_STATUS" != 0 ]] || e2e_fail "the demo ended with status 0 after SIGSEGV"
e2e_expect_terminal_restored

# An exception nobody catches, and exit() without shutting the terminal:
# the terminal is given back all the same.
for key in F3 F4; do
  e2e_tmux kill-server
  e2e_start "$E2E_TERMDEMO"
  e2e_wait_for "Telvox terminal demo"
  e2e_send_keys "$key"
  e2e_wait_exit
  [[ "$E2E_STATUS" != 0 ]] || e2e_fail "the demo ended with status 0 after $key"
  e2e_expect_terminal_restored
done

# Asked twice to stop while busy, with the same signal (closing a terminal
# window sends SIGHUP twice): the second is the same request, and the
# program ends in its own way once it is no longer busy.
e2e_tmux kill-server
e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"
e2e_send_keys F6
e2e_wait_for "busy for ten seconds"
pid="$(e2e_pid)"
kill -TERM "$pid"
sleep 0.2
kill -TERM "$pid"
sleep 0.5
e2e_running || e2e_fail "the second SIGTERM ended the busy demo at once"
e2e_wait_exit 15
[[ "$E2E_STATUS" == 143 ]] || e2e_fail "the demo ended with status $E2E_STATUS after two SIGTERMs"
e2e_expect_terminal_restored
e2e_expect_screen "termdemo ended by signal 15"

# Asked to stop with another signal while busy: the program does not hear,
# and the second request ends it at once, the terminal given back.
e2e_tmux kill-server
e2e_start "$E2E_TERMDEMO"
e2e_wait_for "Telvox terminal demo"
e2e_send_keys F6
e2e_wait_for "busy for ten seconds"
pid="$(e2e_pid)"
kill -TERM "$pid"
sleep 0.2
kill -HUP "$pid"
e2e_wait_exit 5
[[ "$E2E_STATUS" == 129 ]] || e2e_fail "the demo ended with status $E2E_STATUS after SIGTERM and SIGHUP"
e2e_screen_has "termdemo ended by signal" && e2e_fail "the busy demo handled the first SIGTERM itself"
e2e_expect_terminal_restored

echo "PASS"
