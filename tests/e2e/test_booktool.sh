# telvox-books as installed by cmake --install: a phone's vCard imported
# into book 2, which the real Telvox then offers in its Book2 picker; while
# Telvox runs, the tool refuses to write the book.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

build="$(cd "$(dirname "$E2E_TELVOX")" && pwd)"
prefix="$E2E_ROOT/inst"
cmake --install "$build" --prefix "$prefix" >"$E2E_CTL/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$E2E_CTL/install.log")"
tool="$prefix/bin/telvox-books"
[[ -x "$tool" ]] || e2e_fail "the tool is not installed as bin/telvox-books"
[[ -x "$prefix/bin/telvox" ]] || e2e_fail "telvox is not installed beside it"
[[ -s "$prefix/share/man/man1/telvox-books.1" ]] || e2e_fail "the man page is not installed"
"$tool" --version | grep -q '^telvox-books ' || e2e_fail "--version does not name the tool"

# A card as a phone writes it: vCard 2.1, quoted-printable UTF-8, no FN.
printf 'BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zw=C3=B6lf;Quentin;;;\r\nTEL;CELL;PREF:555-0123\r\nTEL;WORK;FAX:555-0124\r\nEND:VCARD\r\n' \
  >"$E2E_CTL/phone.vcf"
out="$("$tool" import --book 2 --dir "$E2E_DIR" "$E2E_CTL/phone.vcf")" || e2e_fail "the import failed: $out"
[[ "$out" == *"Imported 1 entry into book 2"* ]] || e2e_fail "the import said: $out"
size=$(stat -c %s "$E2E_DIR/DialLst2.Dat")
[[ "$size" == 309 ]] || e2e_fail "DialLst2.Dat has $size bytes, not one record"

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15

# While Telvox runs, the book is not written.
set +e
refused="$("$tool" import --book 2 --dir "$E2E_DIR" "$E2E_CTL/phone.vcf" 2>&1)"
status=$?
set -e
[[ "$status" == 1 ]] || e2e_fail "an import beside a running Telvox ended with status $status"
[[ "$refused" == *"is already running in"* ]] || e2e_fail "the refusal said: $refused"
[[ "$(stat -c %s "$E2E_DIR/DialLst2.Dat")" == 309 ]] || e2e_fail "the book changed while Telvox ran"

# Book2 on the menu bar: the imported name is in the picker.
e2e_send_keys F10
e2e_send_keys 2
e2e_wait_for "Sel Name & press <OK> or dbl click"
e2e_wait_for "Quentin Zwölf"
e2e_send_keys q
e2e_send_keys Enter
e2e_wait_gone "Sel Name & press"
e2e_wait_for "Quentin Zwölf"
e2e_wait_for "555-0123"

e2e_send_keys M-f
e2e_send_keys x
e2e_wait_exit 10
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"

# Back out again: the entry exported as vCard 4.0.
"$tool" export --book 2 --dir "$E2E_DIR" 2>/dev/null | grep -q '^FN:Quentin Zwölf' ||
  e2e_fail "the export does not hold the entry"
echo "PASS"
