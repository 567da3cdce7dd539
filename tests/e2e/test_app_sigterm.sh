#!/bin/bash
# SIGTERM to the real binary: it leaves as Exit does, writes the screen-saver
# setting back, and gives the terminal back in its normal state.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress"
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
kill -TERM "$(e2e_pid)"
e2e_wait_exit 10
[[ "$E2E_STATUS" == 143 ]] || e2e_fail "the program ended with status $E2E_STATUS, not 143"
e2e_expect_terminal_restored
size="$(stat -c %s "$E2E_DIR/DialLst1.Dat")"
[[ "$size" == 618 ]] || e2e_fail "DialLst1.Dat is $size bytes long, not 618"
# The screen-saver setting of settings record 1 is written back as "-10".
saver="$(dd if="$E2E_DIR/DialLst1.Dat" bs=1 skip=169 count=3 status=none)"
[[ "$saver" == "-10" ]] || e2e_fail "the screen-saver setting reads '$saver'"
echo "PASS"
