# Spell in a real terminal with the real aspell: the terminal handed to
# aspell, the misspelt word replaced there by its first suggestion, and
# the editor showing the corrected file when the terminal comes back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

command -v aspell >/dev/null || e2e_fail "aspell is not installed (scripts/setup.sh installs it)"
printf 'The cat sat on teh mat.\r\n' >"$E2E_DIR/cat.txt"

e2e_start HOME="$E2E_CTL" "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_send_keys M-e
e2e_wait_for "Editor: Untitled"
e2e_send_keys M-f
e2e_send_keys o
e2e_wait_for "File Name:"
e2e_type "cat.txt"
e2e_send_keys Enter
e2e_wait_for "Editor: cat.txt"
e2e_expect_screen "The cat sat on teh mat."

# Spell: aspell's own screen, with "the" as its first suggestion.
e2e_send_keys M-l
e2e_wait_for "1) the" 15
e2e_expect_screen "x) Exit"
e2e_send_keys 1
e2e_wait_for "Editor: cat.txt" 15
e2e_wait_for "The cat sat on the mat."
[[ "$(cat "$E2E_DIR/cat.txt")" == $'The cat sat on the mat.\r' ]] || e2e_fail "cat.txt holds $(od -c "$E2E_DIR/cat.txt")"

# The text read back is not changed: Exit asks nothing.
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_gone "Editor: cat.txt"
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
echo "PASS"
