# telvox-books beside the programs a book is shared with: khard lists
# every card that export writes (each has its UID), abook keeps every
# number, and cards written by the tool's vdir code reach a CardDAV server
# (Radicale on 127.0.0.1) through vdirsyncer and come back from it into
# another vdir unchanged.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "$(dirname "$E2E_TELVOX")" && pwd)"
tool="$bin/telvox-books"
demo="$bin/telvox_vdirdemo"
[[ -x "$tool" && -x "$demo" ]] || e2e_fail "telvox-books and telvox_vdirdemo are not built beside telvox"

python3 - "$E2E_DIR/DialLst2.Dat" "$here" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from book_bytes import entry
with open(sys.argv[1], "wb") as f:
    f.write(entry(1, "Ann Lee", "555-0101", company="Lee & Sons", city="Leeds"))
    f.write(entry(2, "Doe, Jane", "+1 (555) 0102"))
    f.write(entry(3, "Bo Ek", "1-800-FLOWERS,,22", city="Malm\u00f6"))
EOF
names=("Ann Lee" "Jane" "Bo Ek")
numbers=("555-0101" "+1 (555) 0102" "1-800-FLOWERS,,22")

source "$here/carddav.sh"
carddav_init
py="$CARDDAV_PYTHON"

# export, as vCard 4.0 and 3.0, split into a vdir of one file per card.
for version in 4 3; do
  flags=()
  [[ "$version" == 3 ]] && flags=(--vcard3)
  "$tool" export --book 2 --dir "$E2E_DIR" "${flags[@]}" -o "$E2E_CTL/all$version.vcf" >/dev/null ||
    e2e_fail "export as vCard $version failed"
  kdir="$E2E_CTL/khard$version"
  mkdir -p "$kdir"
  "$py" - "$E2E_CTL/all$version.vcf" "$kdir" <<'EOF'
import sys
text = open(sys.argv[1], newline="").read()
cards = [c + "END:VCARD\r\n" for c in text.split("END:VCARD\r\n") if c.strip()]
for i, card in enumerate(cards):
    open("%s/card%d.vcf" % (sys.argv[2], i), "w", newline="").write(card)
EOF
  listed="$(carddav_khard "$kdir" list)" || e2e_fail "khard list failed on vCard $version: $(cat "$CARDDAV_DIR/khard.err")"
  if grep -qi "uid" "$CARDDAV_DIR/khard.err"; then
    e2e_fail "khard complains of UIDs in vCard $version: $(cat "$CARDDAV_DIR/khard.err")"
  fi
  for name in "${names[@]}"; do
    [[ "$listed" == *"$name"* ]] || e2e_fail "khard does not list $name of vCard $version: $listed"
  done
  phones="$(carddav_khard "$kdir" phone)" || e2e_fail "khard phone failed: $(cat "$CARDDAV_DIR/khard.err")"
  for number in "${numbers[@]}"; do
    grep -F -- "$number" <<<"$phones" | grep -q voice ||
      e2e_fail "khard does not list $number as a voice number of vCard $version: $phones"
  done

  # abook reads every number of the same cards.
  if command -v abook >/dev/null; then
    abook --convert --informat vcard --infile "$E2E_CTL/all$version.vcf" --outformat abook \
      --outfile "$E2E_CTL/abook$version" >/dev/null 2>&1 || e2e_fail "abook could not read the vCard $version export"
    # Its file escapes commas ("\,").
    kept="$(sed -n 's/\\,/,/g; s/^\(phone\|workphone\|mobile\)=//p' "$E2E_CTL/abook$version")"
    for number in "${numbers[@]}"; do
      grep -qxF -- "$number" <<<"$kept" ||
        e2e_fail "abook lost $number of the vCard $version export: $(cat "$E2E_CTL/abook$version")"
    done
  fi
done

# The vdir code writes the book's cards; vdirsyncer takes them to the server.
carddav_start_radicale
carddav_make_addressbook book2
vdir_a="$E2E_CTL/vdir-a"
mkdir -p "$vdir_a"
"$demo" put "$vdir_a" "$E2E_DIR" 2 >/dev/null || e2e_fail "the vdir code could not write the cards"
carddav_pair a "$vdir_a" book2
carddav_sync a
server="$(carddav_server_cards book2)"
[[ "$(head -1 <<<"$server")" == 207 ]] || e2e_fail "the server did not list the address book: $server"
while IFS=$'\t' read -r uid file name number; do
  [[ "$server" == *"UID:$uid"* ]] || e2e_fail "the card of $name ($uid) did not reach the server: $server"
done < <("$demo" list "$vdir_a")

# ... and another vdir gets them back from the server, as they were.
vdir_b="$E2E_CTL/vdir-b"
carddav_pair b "$vdir_b" book2
carddav_sync b
sent="$("$demo" list "$vdir_a" | cut -f1,3,4 | sort)"
back="$("$demo" list "$vdir_b" | cut -f1,3,4 | sort)"
[[ "$(wc -l <<<"$sent")" == 3 ]] || e2e_fail "the vdir holds not three cards: $sent"
[[ "$back" == "$sent" ]] || e2e_fail "the cards came back otherwise: sent
$sent
came back
$back"
listed="$(carddav_khard "$vdir_b" list)" || e2e_fail "khard list failed on the synced vdir"
for name in "${names[@]}"; do
  [[ "$listed" == *"$name"* ]] || e2e_fail "khard does not list $name of the synced vdir: $listed"
done
carddav_stop
echo "PASS"
