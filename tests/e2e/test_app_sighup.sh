#!/bin/bash
# Closing the terminal window sends SIGHUP twice. With a call being timed,
# unsaved notes and editor text, and the program busy with a print command,
# two hang-ups in a row end the real binary with its rescue: the call is
# logged, both texts are kept in their ".save" files, the terminal is given
# back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

python3 - "$E2E_DIR/DialLst1.Dat" "$(dirname "$0")" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from book_bytes import entry, settings1, settings2
with open(sys.argv[1], "wb") as f:
    f.write(settings1() + settings2() + entry(3, "John Smith", "555-1234"))
PY

# A timed call, notes and editor text typed, and the editor's text being
# printed by a command that takes its time.
e2e_start TELVOX_LPT1="|sleep 20" "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_send_keys F10
e2e_send_keys 1
e2e_wait_for "Sel Name & press <OK>"
e2e_send_keys J Enter
e2e_wait_for "555-1234"
e2e_send_keys M-d
e2e_wait_for "Connected"
e2e_send_keys M-c
e2e_wait_for "Call in Progress"
e2e_send_keys M-n
e2e_wait_for "Notes"
e2e_type "a note not saved"
e2e_wait_for "a note not saved"
e2e_send_keys F6
e2e_send_keys M-e
e2e_wait_for "Editor: Untitled"
e2e_type "editor text not saved"
e2e_wait_for "editor text not saved"
e2e_send_keys M-f
e2e_send_keys p
e2e_wait_for "Page Format"
e2e_send_keys Enter
e2e_wait_for "Print Target"
e2e_send_keys Enter
e2e_wait_gone "Print Target"

# Two hang-ups at once.
python3 -c 'import os, signal, sys; p = int(sys.argv[1]); os.kill(p, signal.SIGHUP); os.kill(p, signal.SIGHUP)' \
  "$(e2e_pid)"
e2e_wait_exit 10
[[ "$E2E_STATUS" == 129 ]] || e2e_fail "after two SIGHUPs the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
grep -q "a note not saved" "$E2E_DIR/DialNote.txt.save" || e2e_fail "the notes were not kept"
grep -q "editor text not saved" "$E2E_DIR/Untitled.save" || e2e_fail "the editor's text was not kept"
grep -q "John Smith          555-1234" "$E2E_DIR/Telvox1.txt" || e2e_fail "the call was not logged"

echo "PASS"
