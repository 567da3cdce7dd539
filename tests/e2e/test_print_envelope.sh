# An envelope printed in a real terminal on LPT1, which TELVOX_LPT1 sends
# to a command (run without a shell) that records what it gets: the
# envelope's bytes, PCL set-up and form feed included.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
here="$(dirname "$0")"

python3 "$here/print_books.py" book "$E2E_DIR"
python3 "$here/print_books.py" envelope "$E2E_CTL/expected.prn"
cat >"$E2E_CTL/record-printer" <<SCRIPT
#!/bin/sh
cat >>"$E2E_CTL/printed.prn"
SCRIPT
chmod +x "$E2E_CTL/record-printer"

e2e_start "TELVOX_LPT1=|$E2E_CTL/record-printer" "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15

# File, View Addr Book, Book1, Smith.
e2e_send_keys M-f
e2e_send_keys v
e2e_send_keys 1
e2e_wait_for "Sel Name & press <OK>"
e2e_send_keys S Enter
e2e_wait_for "Smith & Sons"

# Env: the instructions, then the (blank) return address accepted.
e2e_send_keys M-e
e2e_wait_for "Turn on LaserJet printer"
e2e_send_keys Enter
e2e_wait_for "Return Address Name is:"
e2e_send_keys Enter
e2e_wait_gone "Is this OK?"

for _ in $(seq 50); do
  cmp -s "$E2E_CTL/printed.prn" "$E2E_CTL/expected.prn" && break
  sleep 0.1
done
[[ -e "$E2E_CTL/printed.prn" ]] || e2e_fail "the printer command got nothing"
cmp "$E2E_CTL/printed.prn" "$E2E_CTL/expected.prn" || e2e_fail "the printer command got other bytes"
e2e_expect_screen "Smith & Sons"

# Done, then Exit.
e2e_send_keys M-d
e2e_wait_gone "Smith & Sons"
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
echo "PASS"
