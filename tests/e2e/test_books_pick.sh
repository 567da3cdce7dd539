# A name added through the File menu in a real terminal, then chosen from
# Book1 on the menu bar: the main window shows its name and number, and the
# book file holds the new entry as record 3.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15

# File, Add Name, Book1.
e2e_send_keys M-f
e2e_send_keys a
e2e_send_keys 1
e2e_wait_for "Input Data"
e2e_wait_for "Mouse, Tab or CR to move to next field"
e2e_type "Jane Doe"
e2e_send_keys Enter
e2e_type "555-7777"
e2e_send_keys M-d
e2e_wait_gone "Input Data"

size=$(stat -c %s "$E2E_DIR/DialLst1.Dat")
[[ "$size" == 927 ]] || e2e_fail "DialLst1.Dat has $size bytes, not 3 records of 309"
name=$(dd if="$E2E_DIR/DialLst1.Dat" bs=1 skip=618 count=25 2>/dev/null)
[[ "$name" == "Jane Doe                 " ]] || e2e_fail "record 3 holds the name \"$name\""

# Book1 on the menu bar; the name by its first letter, then Enter.
e2e_send_keys F10
e2e_send_keys 1
e2e_wait_for "Sel Name & press <OK> or dbl click"
e2e_expect_screen "Book1"
e2e_send_keys j
e2e_send_keys Enter
e2e_wait_gone "Sel Name & press"
e2e_wait_for "Jane Doe"
e2e_wait_for "555-7777"
e2e_expect_screen "Prev"
e2e_expect_screen "Next"

# Leave through the File menu.
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
echo "PASS"
