# Book 2 shared through a real CardDAV server (Radicale on 127.0.0.1) with
# telvox-books sync and vdirsyncer: names added in the real Telvox reach
# the server; a card added, changed and deleted on the server is added,
# changed and deleted in the book, which Telvox then shows; an edit and a
# delete made in Telvox reach the server and a second vdir; a second run
# of both syncs duplicates nothing; khard lists every card the sync wrote
# and abook keeps every number of them.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "$(dirname "$E2E_TELVOX")" && pwd)"
tool="$bin/telvox-books"
demo="$bin/telvox_vdirdemo"
[[ -x "$tool" && -x "$demo" ]] || e2e_fail "telvox-books and telvox_vdirdemo are not built beside telvox"

source "$here/carddav.sh"
carddav_init
carddav_start_radicale
carddav_make_addressbook book2
# Telvox's side: the vdirsyncer configuration of the man page's example,
# with this server's address and a password of the test's own, and its
# vdir in the test's HOME.
man="$here/../../man/telvox-books.1"
sed -n '/^\.\\" vdirsyncer example begins/,/^\.\\" vdirsyncer example ends/p' "$man" | grep -v '^\.' |
  sed -e 's/\\-/-/g' -e "s|^url = .*|url = \"http://127.0.0.1:$CARDDAV_PORT/$CARDDAV_USER/book2/\"|" \
    -e "s|^username = .*|username = \"$CARDDAV_USER\"|" -e "s|^password.fetch = .*|password = \"$CARDDAV_PASSWORD\"|" \
    >"$CARDDAV_DIR/telvox_book2.conf"
grep -q '^\[pair telvox_book2\]' "$CARDDAV_DIR/telvox_book2.conf" ||
  e2e_fail "the man page holds no vdirsyncer example: $(cat "$CARDDAV_DIR/telvox_book2.conf")"
vdir="$HOME/.local/share/telvox/book2.vdir"
mkdir -p "$vdir"
other="$E2E_CTL/other"      # another client of the same address book
carddav_pair b "$other" book2

# The entries of book 2: "name|number|city" per record.
entries() {
  "$CARDDAV_PYTHON" - "$E2E_DIR/DialLst2.Dat" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
for at in range(0, len(data) - 308, 309):
    r = data[at:at + 309]
    text = lambda o, w: r[o:o + w].decode("cp437").rstrip(" ")
    print("%s|%s|%s" % (text(0, 25), text(25, 20), text(105, 20)))
EOF
}
sync_book() {
  "$tool" sync --book 2 --vdir "$vdir" --dir "$E2E_DIR" >"$E2E_CTL/sync.out" 2>&1 ||
    e2e_fail "telvox-books sync failed: $(cat "$E2E_CTL/sync.out")"
}
# The cards of the server: their number, and whether a name is there.
server_count() { carddav_server_cards book2 | grep -o 'BEGIN:VCARD' | wc -l; }
on_server() { [[ -n "$(carddav_server_card book2 "$1")" ]]; }

leave_telvox() {
  e2e_send_keys M-f
  e2e_send_keys x
  e2e_wait_exit 10
  [[ "$E2E_STATUS" == 0 ]] || e2e_fail "Telvox ended with status $E2E_STATUS"
  e2e_tmux kill-server >/dev/null 2>&1 || true  # its pane, kept open, goes too
}

# Two names added to book 2 in Telvox: File, Add Name, Book2.
e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_send_keys M-f
e2e_send_keys a
e2e_send_keys 2
e2e_wait_for "Input Data"
e2e_type "Ann Lee"
e2e_send_keys Enter
e2e_type "555-0101"
e2e_send_keys M-m
e2e_wait_gone "555-0101"  # More stored Ann and emptied the form
e2e_type "Bo Ek"
e2e_send_keys Enter
e2e_type "555-0102"
e2e_send_keys M-d
e2e_wait_gone "Input Data"
leave_telvox
[[ "$(entries)" == $'Ann Lee|555-0101|\nBo Ek|555-0102|' ]] || e2e_fail "book 2 holds: $(entries)"
grep -c '^[0-9]* urn:uuid:' "$E2E_DIR/DialLst2.uid" | grep -qx 2 ||
  e2e_fail "Telvox kept no identity of the two names: $(cat "$E2E_DIR/DialLst2.uid" 2>&1)"

# They reach the server, with the UIDs Telvox gave them.
sync_book
carddav_sync telvox_book2
[[ "$(server_count)" == 2 ]] || e2e_fail "the server holds not two cards: $(carddav_server_cards book2)"
server="$(carddav_server_cards book2)"
while read -r serial uid; do
  [[ "$serial" =~ ^[0-9]+$ ]] || continue
  [[ "$server" == *"UID:$uid"* ]] || e2e_fail "the card of $uid did not reach the server: $server"
done <"$E2E_DIR/DialLst2.uid"
on_server "Ann Lee" && on_server "Bo Ek" || e2e_fail "the server lacks a name: $(carddav_server_cards book2)"
[[ "$server" == *$'\nTEL:555-0101'* ]] || e2e_fail "the server's card lacks Ann's number: $server"

# On the server: a card added, Ann's changed (a city), Bo's deleted.
put="$(carddav_request PUT "/$CARDDAV_USER/book2/cy-dee.vcf" $'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:cy-dee-on-the-server\r\nFN:Cy Dee\r\nN:Dee;Cy;;;\r\nTEL;TYPE=cell:555-0103\r\nEND:VCARD\r\n')"
[[ "$(head -1 <<<"$put")" == 201 ]] || e2e_fail "the server did not take the new card: $put"
IFS=$'\t' read -r ann_href ann_text < <(carddav_server_card book2 "Ann Lee")
ann_text="$(printf '%b' "${ann_text//\\n/\\r\\n}")"
ann_text="${ann_text/$'END:VCARD'/$'ADR:;;;Leeds;;;\r\nEND:VCARD'}"
put="$(carddav_request PUT "$ann_href" "$ann_text"$'\r\n')"
[[ "$(head -1 <<<"$put")" =~ ^20[14]$ ]] || e2e_fail "the server did not take Ann's change: $put"
IFS=$'\t' read -r bo_href _ < <(carddav_server_card book2 "Bo Ek")
gone="$(carddav_request DELETE "$bo_href")"
[[ "$(head -1 <<<"$gone")" =~ ^20[04]$ ]] || e2e_fail "the server did not delete Bo's card: $gone"

# ... reach the book after the two syncs the other way.
carddav_sync telvox_book2
sync_book
[[ "$(entries)" == $'Ann Lee|555-0101|Leeds\nCy Dee|555-0103|' ]] ||
  e2e_fail "book 2 holds after the sync: $(entries) ($(cat "$E2E_CTL/sync.out"))"
grep -qx '[0-9]* cy-dee-on-the-server' "$E2E_DIR/DialLst2.uid" || e2e_fail "Cy's entry did not keep the card's UID"

# Telvox shows them: Book2 on the menu bar lists Ann and Cy, not Bo.
e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15
e2e_send_keys F10
e2e_send_keys 2
e2e_wait_for "Sel Name & press <OK> or dbl click"
e2e_expect_screen "Cy Dee"
e2e_expect_screen "Ann Lee"
e2e_screen_has "Bo Ek" && e2e_fail "Telvox still lists Bo Ek"
e2e_send_keys Escape
e2e_wait_gone "Sel Name & press"

# In Telvox: Ann's city changed (View Addr Book, Book2), Cy deleted.
e2e_send_keys M-f
e2e_send_keys v
e2e_send_keys 2
e2e_wait_for "Sel Name & press <OK> or dbl click"
e2e_send_keys a
e2e_send_keys Enter
e2e_wait_for "Address Book"
for _ in 1 2 3 4; do e2e_send_keys Enter; done  # Name, Phone, Company, Street: to City
e2e_send_keys End
for _ in 1 2 3 4 5; do e2e_send_keys BSpace; done
e2e_type "York"
e2e_send_keys M-d
e2e_wait_for "Do you wish to save them?"
e2e_send_keys Enter
e2e_wait_gone "Address Book"
e2e_send_keys M-f
e2e_send_keys d
e2e_send_keys 2
e2e_wait_for "Name Delete Mode"
e2e_send_keys c
e2e_send_keys Enter
e2e_wait_until 10 "the picker did not come back without Cy" e2e_screen_lacks "Cy Dee"
e2e_send_keys Escape
e2e_wait_gone "Name Delete Mode"
leave_telvox
[[ "$(entries)" == 'Ann Lee|555-0101|York' ]] || e2e_fail "book 2 holds after the edit and the delete: $(entries)"

# ... reach the server, and another client's vdir.
sync_book
carddav_sync telvox_book2
[[ "$(server_count)" == 1 ]] || e2e_fail "the server holds not one card: $(carddav_server_cards book2)"
[[ "$(carddav_server_card book2 "Ann Lee")" == *'ADR:;;;York;;;'* ]] || e2e_fail "Ann's change did not reach the server"
on_server "Cy Dee" && e2e_fail "Cy's card is still on the server"
carddav_sync b
listed="$("$demo" list "$other")"
[[ "$(wc -l <<<"$listed")" == 1 && "$listed" == *$'\tAnn Lee\t555-0101' ]] ||
  e2e_fail "the other client's vdir holds: $listed"
grep -l '^ADR:;;;York;;;' "$other"/*.vcf >/dev/null || e2e_fail "the other client did not get Ann's change"

# A second run of both syncs finds nothing to do and duplicates nothing.
before="$(cat "$E2E_DIR/DialLst2.Dat" "$E2E_DIR/DialLst2.sync" "$vdir"/*.vcf | md5sum)"
sync_book
grep -q '^0 cards written, 0 cards deleted, 0 entries added, 0 entries changed, 0 entries deleted' \
  "$E2E_CTL/sync.out" || e2e_fail "the second sync did something: $(cat "$E2E_CTL/sync.out")"
carddav_sync telvox_book2
sync_book
[[ "$(cat "$E2E_DIR/DialLst2.Dat" "$E2E_DIR/DialLst2.sync" "$vdir"/*.vcf | md5sum)" == "$before" ]] ||
  e2e_fail "a second run changed the book, the state or the vdir"
[[ "$(server_count)" == 1 && "$(entries | wc -l)" == 1 ]] || e2e_fail "a second run duplicated a contact"

# More names, then khard lists every card the sync wrote and abook keeps
# every number of them.
"$tool" import --book 2 --dir "$E2E_DIR" - >/dev/null <<<$'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Doe, Jane\r\nTEL:+1 (555) 0104\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve Fox\r\nTEL:1-800-FLOWERS,,22\r\nEND:VCARD\r' ||
  e2e_fail "the import of two more names failed"
sync_book
carddav_sync telvox_book2
[[ "$(server_count)" == 3 ]] || e2e_fail "the server holds not three cards: $(carddav_server_cards book2)"
listed="$(carddav_khard "$vdir" list)" || e2e_fail "khard list failed: $(cat "$CARDDAV_DIR/khard.err")"
grep -qi uid "$CARDDAV_DIR/khard.err" && e2e_fail "khard complains of UIDs: $(cat "$CARDDAV_DIR/khard.err")"
for name in "Ann Lee" "Jane" "Eve Fox"; do
  [[ "$listed" == *"$name"* ]] || e2e_fail "khard does not list $name: $listed"
done
cat "$vdir"/*.vcf >"$E2E_CTL/all.vcf"
abook --convert --informat vcard --infile "$E2E_CTL/all.vcf" --outformat abook --outfile "$E2E_CTL/abook" \
  >/dev/null 2>&1 || e2e_fail "abook could not read the cards"
kept="$(sed -n 's/\\,/,/g; s/^\(phone\|workphone\|mobile\)=//p' "$E2E_CTL/abook")"
for number in "555-0101" "+1 (555) 0104" "1-800-FLOWERS,,22"; do
  grep -qxF -- "$number" <<<"$kept" || e2e_fail "abook lost $number: $(cat "$E2E_CTL/abook")"
done
carddav_stop
echo "PASS"
