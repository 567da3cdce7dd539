# A manual call (no modem) to an entry with logging on, made in a real
# terminal: choose the entry, Dial, Connected, Stop; the new call log holds
# the header block and the call's line.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Book 1: the two settings records and one entry with logging on.
python3 - "$E2E_DIR/DialLst1.Dat" "$(dirname "$0")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from book_bytes import entry, settings1, settings2
with open(sys.argv[1], "wb") as f:
    f.write(settings1() + settings2() + entry(3, "John Smith", "555-1234"))
EOF

e2e_start "$E2E_TELVOX"
e2e_wait_for "No Call in Progress" 15

# Book1 on the menu bar, the entry by its first letter.
e2e_send_keys F10
e2e_send_keys 1
e2e_wait_for "Sel Name & press <OK>"
e2e_send_keys J Enter
e2e_wait_for "John Smith"
e2e_wait_for "555-1234"

# Dial by hand, Connected, a moment of talk, Stop.
e2e_send_keys M-d
e2e_wait_for "Connected"
e2e_send_keys M-c
e2e_wait_for "Call in Progress"
sleep 2
e2e_send_keys M-t
e2e_wait_for "No Call in Progress"

log="$E2E_DIR/Telvox1.txt"
e2e_wait_until 5 "no call log was written" test -s "$log"

python3 - "$log" <<'EOF' || e2e_fail "the call log is not as expected"
import re, sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\r\n"), "the log does not end with CR LF"
lines = data[:-2].split(b"\r\n")
assert len(lines) == 7, lines
assert lines[0] == b" " * 29 + b"Phone Log for Book 1", lines[0]
assert lines[1] == b"" and lines[5] == b""
assert lines[2] == b"=" * 78 and lines[4] == b"=" * 78
assert lines[3] == (b"Date      Time      Name                Number          Minutes  Job Code"), lines[3]
line = lines[6].decode("cp437")
assert len(line) == 77, repr(line)
assert re.fullmatch(r"\d\d/\d\d/\d\d  (0\d|1[0-2]):[0-5]\d [AP]M  ", line[:20]), repr(line)
assert line[20:40] == "John Smith".ljust(20), repr(line)
assert line[40:60] == "555-1234".ljust(20), repr(line)
assert line[60:63] in ("  1", "  2"), repr(line)
assert line[63:] == " " * 14, repr(line)
EOF

echo "PASS: manual call logged"
