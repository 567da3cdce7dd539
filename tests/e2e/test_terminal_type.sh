#!/bin/bash
# Terminals that cannot draw the screen are refused before curses starts:
# a sentence on standard error, exit status 1, nothing drawn, no file made.
# A terminal type holding escape sequences is shown escaped.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start -t dumb "$E2E_TELVOX"
e2e_wait_exit 10
[[ "$E2E_STATUS" == 1 ]] || e2e_fail "with TERM=dumb the program ended with status $E2E_STATUS, not 1"
e2e_expect_screen 'Telvox cannot start: The terminal type "dumb" cannot move the cursor'
e2e_expect_terminal_restored
[[ ! -e "$E2E_DIR/DialLst1.Dat" ]] || e2e_fail "DialLst1.Dat was made for a terminal that was refused"

# The type would set the window title and clear the screen if echoed raw.
e2e_tmux kill-server
e2e_start -t $'evil\e]2;owned\a\e[2J' "$E2E_TELVOX"
e2e_wait_exit 10
[[ "$E2E_STATUS" == 1 ]] || e2e_fail "with a bad TERM the program ended with status $E2E_STATUS, not 1"
e2e_expect_screen 'Telvox cannot start: The terminal type "evil\x1B]2;owned\x07\x1B[2J" is not'
[[ "$(e2e_pane '#{pane_title}')" != owned ]] || e2e_fail "the terminal type reached the terminal raw"
e2e_expect_terminal_restored
echo "PASS"
