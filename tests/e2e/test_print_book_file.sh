# Book 1 printed to a file through the Print window in a real terminal:
# File, Print Addr Book, Book1, the File target with its proposed name
# changed, OK; the file holds the printed book byte for byte.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
here="$(dirname "$0")"

python3 "$here/print_books.py" book "$E2E_DIR"
python3 "$here/print_books.py" printout "$E2E_CTL/expected.prn"
printf 'an older printout\r\n' >"$E2E_DIR/book1.prn"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15

# File, Print Addr Book, Book1: the Print window.
e2e_send_keys M-f
e2e_send_keys b
e2e_send_keys 1
e2e_wait_for "Print Target"
e2e_expect_screen "Copies:"
# The File target (Alt+F): its box proposes temp.txt, selected.
e2e_send_keys M-f
e2e_wait_for "temp.txt"
e2e_wait_for "If file exists:"
e2e_type "book1.prn"
e2e_wait_for "book1.prn"
e2e_send_keys Enter
e2e_wait_gone "Print Target"

# Replace: the older printout gave way to the book.
for _ in $(seq 50); do
  cmp -s "$E2E_DIR/book1.prn" "$E2E_CTL/expected.prn" && break
  sleep 0.1
done
cmp "$E2E_DIR/book1.prn" "$E2E_CTL/expected.prn" || e2e_fail "book1.prn is not the printed book"
[[ ! -e "$E2E_DIR/temp.txt" ]] || e2e_fail "temp.txt was written"

e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
echo "PASS"
