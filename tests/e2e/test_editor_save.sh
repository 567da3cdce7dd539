# The editor in a real terminal: a CR LF file opened, a word changed with
# Change All and the file saved; the file and its backup compared byte for
# byte. A file with terminal control sequences in it shows them as glyphs
# and leaves the screen whole.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

printf 'Dear Jane,\r\nThe meeting is on Monday.\r\nBest wishes\r\n' >"$E2E_DIR/LETTER.TXT"
cp "$E2E_DIR/LETTER.TXT" "$E2E_CTL/original"
printf 'Dear Jane,\r\nThe meeting is on Tuesday.\r\nBest wishes\r\n' >"$E2E_CTL/expected"
printf 'A\033[2J\033[31mB\a\r\n' >"$E2E_DIR/raw.txt"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_send_keys M-e
e2e_wait_for "Editor: Untitled"

# File, Open: the name typed into the file window.
e2e_send_keys M-f
e2e_send_keys o
e2e_wait_for "File Name:"
e2e_type "LETTER.TXT"
e2e_send_keys Enter
e2e_wait_for "Editor: LETTER.TXT"
e2e_expect_screen "The meeting is on Monday."

# Search, Change: Monday to Tuesday, Change All.
e2e_send_keys M-s
e2e_send_keys c
e2e_wait_for "Find What:"
e2e_type "Monday"
e2e_send_keys M-c
e2e_type "Tuesday"
e2e_send_keys M-a
e2e_wait_for "1 changes made"
e2e_send_keys Enter
e2e_wait_gone "changes made"
e2e_expect_screen "The meeting is on Tuesday."

# Ctrl+S saves; the old file is now LETTER.bak.
e2e_send_keys C-s
e2e_wait_until 5 "no LETTER.bak was written" test -e "$E2E_DIR/LETTER.bak"
cmp "$E2E_DIR/LETTER.TXT" "$E2E_CTL/expected" || e2e_fail "LETTER.TXT is not the changed text"
cmp "$E2E_DIR/LETTER.bak" "$E2E_CTL/original" || e2e_fail "LETTER.bak is not the old file"

# Escape sequences in a file are shown, not obeyed.
e2e_send_keys M-f
e2e_send_keys o
e2e_wait_for "File Name:"
e2e_type "raw.txt"
e2e_send_keys Enter
e2e_wait_for "Editor: raw.txt"
e2e_expect_screen "A←[2J←[31mB•"
e2e_expect_screen "File  Edit  Search  Spell  Help"

# Leave the editor, then Telvox.
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_gone "Editor: raw.txt"
e2e_wait_for "No Call in Progress"
e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_expect_terminal_restored
grep -q 'LETTER.TXT' "$E2E_DIR/FonEdit.ini" || e2e_fail "FonEdit.ini does not list LETTER.TXT"
echo "PASS"
