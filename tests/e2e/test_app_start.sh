#!/bin/bash
# First start in an empty directory with the real binary: the main window,
# the File menu by F10 and by Alt+F, then Exit.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
e2e_expect_screen "No Modem"
e2e_expect_screen "No Password Protection"
e2e_expect_screen "00:00:00"
e2e_expect_screen "File  Book1  Book2  Notes  Editor  Help"
[[ "$(stat -c %s "$E2E_DIR/DialLst1.Dat")" == 618 ]] || e2e_fail "DialLst1.Dat is not 618 bytes long"

# F10 to the menu bar, Enter opens File, Escape closes it again.
e2e_send_keys F10
e2e_send_keys Enter
e2e_wait_for "Exit Telvox"
e2e_send_keys Escape Escape
e2e_wait_gone "Exit Telvox"

# Alt+F opens File at once; x chooses Exit.
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_expect_screen "Change System Time"
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
size="$(stat -c %s "$E2E_DIR/DialLst1.Dat")"
[[ "$size" == 618 ]] || e2e_fail "DialLst1.Dat is $size bytes long, not 618"
echo "PASS"
