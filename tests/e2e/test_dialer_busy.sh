# Dialing a contact through a modem on a pseudo-terminal with the real
# program: the modem answers busy once, the program redials with a
# complete new cycle, the user presses Connected and the call is timed.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v python3 >/dev/null || e2e_fail "python3 is needed for the modem stand-in"

# Book 1 with its two settings records (port COM1:, tone, Hi 3, Lo 1) and
# one contact with logging on.
python3 - "$E2E_DIR/DialLst1.Dat" "$(dirname "$0")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from book_bytes import entry, settings1, settings2
with open(sys.argv[1], "wb") as f:
    f.write(settings1(port="COM1:", no_modem=0, redial_volume=301) + settings2() +
            entry(3, "Alice Smith", "555-1234", company="Acme Tools"))
EOF

# The modem: a pseudo-terminal whose slave the program opens as COM1:. It
# echoes every command line and answers it, the echo and the answer in one
# write; the first dial gets "Busy" (7), later ones no answer at all.
cat >"$E2E_CTL/modem.py" <<'EOF'
import os, sys, time, tty, select
ctl = sys.argv[1]
master, slave = os.openpty()
tty.setraw(slave)
with open(ctl + "/slave.tmp", "w") as f:
    f.write(os.ttyname(slave))
os.rename(ctl + "/slave.tmp", ctl + "/slave")
log = open(ctl + "/lines", "w", buffering=1)
pending = b""
dials = 0
deadline = time.time() + 170
while time.time() < deadline:
    ready, _, _ = select.select([master], [], [], 0.2)
    if not ready:
        continue
    try:
        pending += os.read(master, 4096)
    except OSError:
        time.sleep(0.05)
        continue
    while b"\r" in pending:
        line, pending = pending.split(b"\r", 1)
        line = line.lstrip(b"\n")
        log.write(line.decode("latin-1") + "\n")
        answer = b"0\r"
        if line.startswith(b"ATD"):
            dials += 1
            answer = b"7\r" if dials == 1 else b""
        os.write(master, line + b"\r" + answer)
EOF
python3 "$E2E_CTL/modem.py" "$E2E_CTL" &
MODEM_PID=$!
trap 'kill "$MODEM_PID" 2>/dev/null || true; e2e_cleanup' EXIT
e2e_wait_until 5 "the modem stand-in did not start" test -s "$E2E_CTL/slave"

# The port's UUCP lock file goes to a directory of the test's own.
mkdir -p "$E2E_CTL/lock"
e2e_start TELVOX_COM1="$(cat "$E2E_CTL/slave")" TELVOX_LOCK_DIR="$E2E_CTL/lock" "$E2E_TELVOX"
e2e_wait_for "Modem Off Line (COM1:)" 15

# Pick the contact from Book1 (F10, then its access key): the first letter
# and Enter in the picker.
e2e_send_keys F10
e2e_type "1"
e2e_wait_for "or key 1st char and press Enter"
e2e_type "A"
e2e_send_keys Enter
e2e_wait_for "Alice Smith"
e2e_wait_for "555-1234"

# Dial: Enter in the number display.
e2e_send_keys Enter
e2e_wait_for "Redialing - hang up receiver" 20
# The redial has sent its dial line before the user answers.
for _ in $(seq 100); do (($(grep -c '^ATDT555-1234' "$E2E_CTL/lines" || true) >= 2)) && break; sleep 0.1; done
e2e_send_keys M-c
e2e_wait_for "Call in Progress" 20
e2e_wait_gone "Redialing - hang up receiver"

expected="ATQ0X4V0E1M1L3
ATDT555-1234
ATV1H0
ATL1
ATQ0X4V0E1M1L3
ATDT555-1234
ATV1H0
ATL1"
lines_are_expected() { [[ "$(cat "$E2E_CTL/lines")" == "$expected" ]]; }
if ! (e2e_wait_until 5 "the modem did not receive the lines of two cycles" lines_are_expected); then
  e2e_fail "the modem received other lines:
$(cat "$E2E_CTL/lines")"
fi

# The call is timed, then stopped and logged.
e2e_wait_for "00:00:02" 10
e2e_send_keys M-t
e2e_wait_for "No Call in Progress"
e2e_wait_until 5 "no call log was written" test -s "$E2E_DIR/Telvox1.txt"
grep -q "Alice Smith" "$E2E_DIR/Telvox1.txt" || e2e_fail "the call was not logged"

e2e_send_keys M-f x
e2e_wait_exit 10
echo "PASS"
