# The real program on a SIP line: TELVOX_COM1=baresip:127.0.0.1:PORT names
# a real baresip (Telvox's engine), a second baresip is the far end, both on
# the loopback interface with configurations of the test's own. A book entry
# dialed is answered by the far end and timed by itself, the far end's
# hang-up ends the call and writes the log line; a busy answer is redialed;
# an incoming call from a number in the book shows the entry's name.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v baresip >/dev/null || e2e_fail "baresip is needed (the set-up script installs baresip-core)"
command -v python3 >/dev/null || e2e_fail "python3 is needed for the far end's user"

# Free ports: SIP on UDP and TCP p (and TCP p + 1, where baresip listens for
# SIP over TLS), the control sockets on TCP.
read -r NEAR_SIP FAR_SIP NEAR_CTRL FAR_CTRL < <(python3 - <<'EOF'
import random, socket
def free(port, kind):
    s = socket.socket(socket.AF_INET, kind)
    try:
        s.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        s.close()
taken = set()
def pick(sip):
    while True:
        p = random.randint(20000, 32000)
        ports = {p, p + 1} if sip else {p}
        if ports & taken:
            continue
        if free(p, socket.SOCK_STREAM) and (not sip or (free(p, socket.SOCK_DGRAM) and free(p + 1, socket.SOCK_STREAM))):
            taken.update(ports)
            return p
print(pick(True), pick(True), pick(False), pick(False))
EOF
)

# baresip_start NAME SIP CTRL ACCOUNTS: a baresip with a directory of its
# own, a sine tone as its microphone and no player; ends by itself after
# 170 s should the test be killed.
BARESIP_PIDS=()
baresip_start() {
  local dir="$E2E_CTL/$1"
  mkdir -p "$dir"
  cat >"$dir/config" <<EOF
poll_method epoll
sip_listen 127.0.0.1:$2
call_local_timeout 120
call_max_calls 4
audio_source ausine,440
ausrc_srate 48000
auplay_srate 48000
ausrc_channels 2
auplay_channels 2
module_path /usr/lib/baresip/modules
module g711.so
module ausine.so
module_tmp account.so
module_app menu.so
module_app ctrl_tcp.so
ctrl_tcp_listen 127.0.0.1:$3
EOF
  printf '%s\n' "$4" >"$dir/accounts"
  baresip -f "$dir" -t 170 </dev/null >"$dir/log" 2>&1 &
  BARESIP_PIDS+=($!)
  e2e_wait_until 10 "baresip $1 did not get ready" grep -q "baresip is ready." "$dir/log"
}

cleanup() {
  for pid in "${BARESIP_PIDS[@]}" ${FAR_PID:+"$FAR_PID"}; do kill "$pid" 2>/dev/null || true; done
  e2e_cleanup
}
trap cleanup EXIT

FAR="127.0.0.1:$FAR_SIP"
baresip_start near "$NEAR_SIP" "$NEAR_CTRL" "\"Telvox\" <sip:telvox@$FAR>;regint=0;answermode=manual"
baresip_start far "$FAR_SIP" "$FAR_CTRL" "\"Far End\" <sip:5551234@$FAR>;regint=0;answermode=auto
\"Busy Line\" <sip:5550000@$FAR>;regint=0;answermode=manual"

# The far end's user: keeps one connection to its control socket, writes
# every event it hears as a line of JSON, and sends the commands written
# to far_cmds, one a line ("hangup", "accept", "dial URI", "uafind AOR").
cat >"$E2E_CTL/far.py" <<'EOF'
import json, select, socket, sys, time
port, ctl = int(sys.argv[1]), sys.argv[2]
s = socket.create_connection(("127.0.0.1", port))
events = open(ctl + "/far_events", "a", buffering=1)
open(ctl + "/far_cmds", "a").close()
buf, done, token = b"", 0, 0
deadline = time.time() + 170
while time.time() < deadline:
    if select.select([s], [], [], 0.05)[0]:
        data = s.recv(65536)
        if not data:
            break
        buf += data
        while b":" in buf:
            head, rest = buf.split(b":", 1)
            n = int(head)
            if len(rest) < n + 1:
                break
            events.write(rest[:n].decode("utf-8", "replace") + "\n")
            buf = rest[n + 1:]
    with open(ctl + "/far_cmds") as f:
        lines = f.read().split("\n")[:-1]
    for line in lines[done:]:
        command, _, params = line.partition(" ")
        token += 1
        body = json.dumps({"command": command, "params": params, "token": str(token)}).encode()
        s.sendall(str(len(body)).encode() + b":" + body + b",")
    done = len(lines)
EOF
python3 "$E2E_CTL/far.py" "$FAR_CTRL" "$E2E_CTL" &
FAR_PID=$!
far() { echo "$*" >>"$E2E_CTL/far_cmds"; }
far_heard() { (($(grep -c "\"type\":\"$1\"" "$E2E_CTL/far_events" 2>/dev/null || true) >= $2)); }
e2e_wait_until 5 "the far end's user did not connect" test -e "$E2E_CTL/far_cmds"

# Book 1 on COM1: (Hi 3, Lo 1) with the far end's two numbers, logging on.
python3 - "$E2E_DIR/DialLst1.Dat" "$(dirname "$0")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from book_bytes import entry, settings1, settings2
with open(sys.argv[1], "wb") as f:
    f.write(settings1(port="COM1:", no_modem=0, redial_volume=301) + settings2() +
            entry(3, "Alice Smith", "555-1234", company="Acme Tools") +
            entry(4, "Busy Line", "555-0000"))
EOF

e2e_start TELVOX_COM1="baresip:127.0.0.1:$NEAR_CTRL" "$E2E_TELVOX"
e2e_wait_for "SIP Line Ready (COM1:)" 15

pick() {
  e2e_send_keys F10
  e2e_type "1"
  e2e_wait_for "or key 1st char and press Enter"
  e2e_type "$1"
  e2e_send_keys Enter
  e2e_wait_for "$2"
}
log_lines() { grep -c "$1" "$E2E_DIR/Telvox1.txt" 2>/dev/null || true; }
# The call's timer has counted a second or more.
timer_runs() { e2e_screen_has " Timer  00:" && e2e_screen_lacks " Timer  00:00:00"; }

# 1. Alice is dialed; the far end answers by itself: the timer starts on
# its own, the Connect window goes. The far end hangs up: the call ends.
pick A "Alice Smith"
e2e_send_keys Enter
e2e_wait_for "Call in Progress" 15
e2e_wait_gone "Connect"
e2e_wait_until 10 "the timer did not run" timer_runs
far hangup
e2e_wait_for "No Call in Progress" 10
e2e_wait_until 5 "the call to Alice was not logged" test "$(log_lines "Alice Smith")" -ge 1

# 2. The busy line: the far end's user turns the call away (486), Telvox
# dials again by itself; the second call is answered, then stopped.
pick B "Busy Line"
e2e_send_keys Enter
e2e_wait_until 10 "the far end did not ring" far_heard CALL_INCOMING 1
far hangup
e2e_wait_for "Busy - redialing" 10
e2e_wait_until 20 "the busy line was not dialed again" far_heard CALL_INCOMING 2
far accept
e2e_wait_for "Call in Progress" 10
e2e_wait_until 10 "the timer did not run" timer_runs
e2e_send_keys M-t
e2e_wait_for "No Call in Progress"
e2e_wait_until 5 "the call to the busy line was not logged" test "$(log_lines "Busy Line")" -ge 1

# 3. The far end calls from 5551234, Alice's number: the window names her.
far uafind "sip:5551234@$FAR"
far dial "sip:telvox@127.0.0.1:$NEAR_SIP"
e2e_wait_for "Incoming call" 15
e2e_wait_for "Alice Smith"
e2e_send_keys Enter
e2e_wait_for "Call in Progress" 10
e2e_wait_gone "Incoming call"
far hangup
e2e_wait_for "No Call in Progress" 10
e2e_wait_until 5 "the incoming call was not logged" test "$(log_lines "Alice Smith")" -ge 2

e2e_send_keys M-f x
e2e_wait_exit 10
echo "PASS"
