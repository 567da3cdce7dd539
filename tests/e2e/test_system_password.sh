#!/bin/bash
# The password with the real binary: set on the menu, then at the next
# start a wrong and then the right password, and again after the main
# window was minimized; the book file does not hold it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Password Protection"
# File, Other, Password (the first item), Set.
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys e
e2e_wait_for "Telvox Options"
e2e_send_keys Enter
e2e_wait_for "Clear"
e2e_send_keys s
e2e_wait_for "Do not proceed unless"
e2e_send_keys Enter
e2e_wait_for "Enter Password"
e2e_type "Wombat7"
e2e_wait_for "*******"
e2e_send_keys Enter
e2e_wait_for "Re-enter for Verification"
e2e_type "wombat7"
e2e_send_keys Enter
e2e_wait_for "Password active"
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
if grep -a -i -q "wombat" "$E2E_DIR/DialLst1.Dat"; then e2e_fail "DialLst1.Dat holds the password"; fi
slot="$(dd if="$E2E_DIR/DialLst1.Dat" bs=1 skip=149 count=17 status=none)"
[[ "$slot" == "Telvox Argon2id 1" ]] || e2e_fail "the password slot reads '$slot'"
hash="$(dd if="$E2E_DIR/DialLst1.Dat" bs=1 skip=189 count=30 status=none)"
[[ "$hash" == '$argon2id$v=19$m=65536,t=2,p=1' ]] || e2e_fail "the stored hash starts '$hash'"

# The next start is locked: a wrong password, then the right one.
e2e_tmux kill-server
e2e_start "$E2E_TELVOX"
e2e_wait_for "Password Protected"
e2e_type "Wombat8"
e2e_send_keys Enter
e2e_wait_for "Invalid Password"
e2e_send_keys Enter
e2e_wait_gone "Invalid Password"
e2e_wait_for "Password Protected"
e2e_type "WOMBAT7"
e2e_send_keys Enter
e2e_wait_gone "Password Protected"
e2e_wait_for "Password active"
e2e_expect_screen "No Call in Progress"
# Minimized by Ctrl+F9 and brought back by Ctrl+F5, the main window is
# locked again until the right password is typed.
e2e_send_keys C-F9
e2e_wait_gone "No Call in Progress"
e2e_send_keys C-F5
e2e_wait_for "Password Protected"
e2e_type "wombat7"
e2e_send_keys Enter
e2e_wait_gone "Password Protected"
e2e_wait_for "No Call in Progress"
e2e_send_keys M-f
e2e_wait_for "Exit Telvox"
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
echo "PASS"
