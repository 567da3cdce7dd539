# The real program in a UTF-8 and in a C locale: notes typed with "Jürgen"
# and a logged call to the book's "Jürgen Müller" are UTF-8 files in the
# one (iconv -f utf-8 reads them) and code-page files in the other; the
# report of telvox-books reads both. The access letters of the menu bar are
# drawn underlined where the terminal can underline (tmux can).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
books="$(dirname "$E2E_TELVOX")/telvox-books"
[[ -x "$books" ]] || e2e_fail "telvox-books is not beside telvox: $books"

run_in_locale() {
  local locale="$1" dir="$2"
  mkdir -p "$dir"
  python3 - "$dir/DialLst1.Dat" "$(dirname "$0")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from book_bytes import entry, settings1, settings2
with open(sys.argv[1], "wb") as f:
    f.write(settings1() + settings2() + entry(3, "Jürgen Müller", "555-1234"))
EOF
  e2e_start "LC_ALL=$locale" "TELVOX_DIR=$dir" "$E2E_TELVOX"
  e2e_wait_for "No Call in Progress" 15

  # The notes pad: a line typed and saved.
  e2e_send_keys M-n
  e2e_wait_for "Clear"
  e2e_type "Jürgen rief an"
  e2e_send_keys M-s
  e2e_wait_until 5 "the notes were not saved" test -s "$dir/DialNote.txt"
  e2e_send_keys M-x
  e2e_wait_gone "Clear"

  # A call to the entry, dialed by hand and logged.
  e2e_send_keys F10
  e2e_send_keys 1
  e2e_wait_for "Sel Name & press <OK>"
  e2e_send_keys J Enter
  e2e_wait_for "Jürgen Müller"
  e2e_send_keys M-d
  e2e_wait_for "Connected"
  e2e_send_keys M-c
  e2e_wait_for "Call in Progress"
  e2e_send_keys M-t
  e2e_wait_for "No Call in Progress"
  e2e_wait_until 5 "no call log was written" test -s "$dir/Telvox1.txt"

  e2e_send_keys M-f
  e2e_wait_for "Exit Telvox"
  e2e_send_keys x
  e2e_wait_exit 10
  [[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS in $locale"
  e2e_tmux kill-server
}

utf8="$E2E_ROOT/utf8"
run_in_locale C.UTF-8 "$utf8"
for file in DialNote.txt Telvox1.txt; do
  text="$(iconv -f utf-8 -t utf-8 "$utf8/$file")" || e2e_fail "$file of the UTF-8 locale is no UTF-8"
  [[ "$text" == *"Jürgen"* ]] || e2e_fail "$file of the UTF-8 locale does not hold Jürgen: $text"
done

cp437="$E2E_ROOT/cp437"
run_in_locale C "$cp437"
for file in DialNote.txt Telvox1.txt; do
  if iconv -f utf-8 -t utf-8 "$cp437/$file" >/dev/null 2>&1; then
    e2e_fail "$file of the C locale reads as UTF-8"
  fi
  text="$(iconv -f CP437 -t utf-8 "$cp437/$file")" || e2e_fail "$file of the C locale is no code-page text"
  [[ "$text" == *"Jürgen"* ]] || e2e_fail "$file of the C locale does not hold Jürgen: $text"
done

# The log line's columns: the name fills 20 characters either way.
for log in "$utf8/Telvox1.txt" "$cp437/Telvox1.txt"; do
  python3 - "$log" <<'EOF' || e2e_fail "the call line of $log is out of its columns"
import sys
data = open(sys.argv[1], "rb").read()
line = data.split(b"\r\n")[6]
try:
    text = line.decode("utf-8")
except UnicodeDecodeError:
    text = line.decode("cp437")
assert len(text) == 77, (len(text), text)
assert text[20:40] == "Jürgen Müller".ljust(20), repr(text)
EOF
done

# The report reads both logs alike.
for dir in "$utf8" "$cp437"; do
  out="$("$books" report --dir "$dir" --log 1 --by name --csv)" || e2e_fail "report failed on $dir/Telvox1.txt"
  [[ "$out" == *"Jürgen Müller,1,"* ]] || e2e_fail "the report of $dir/Telvox1.txt says: $out"
done

# Underlined access letters: the menu bar's "File" starts with an
# underlined F, and the rest of the word is not underlined.
e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_tmux capture-pane -p -e -t "$E2E_SESSION" >"$E2E_CTL/escapes"
python3 - "$E2E_CTL/escapes" <<'EOF' || e2e_fail "the menu bar's access letters are not underlined alone"
import re, sys
# The underlined characters of the line holding the menu bar, as the
# terminal was told them (SGR 4 on; 24 or 0 off).
line = next(l for l in open(sys.argv[1], encoding="utf-8") if "ile  Book" in l)
under, marked = False, ""
for piece in re.split(r"(\x1b\[[0-9;]*m)", line):
    if piece.startswith("\x1b["):
        for code in (piece[2:-1] or "0").split(";"):
            if code == "4":
                under = True
            elif code in ("0", "24"):
                under = False
    elif under:
        marked += piece
assert marked == "F12NEH", repr(marked)
EOF

echo "PASS"
