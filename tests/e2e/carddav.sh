# Helpers for the end-to-end tests that share a book through a CardDAV
# server: a Radicale server on 127.0.0.1 with storage of the test's own,
# vdirsyncer and khard with configurations of the test's own. Source it
# after lib.sh and e2e_init:
#   source "$(dirname "$0")/carddav.sh"
#   carddav_init                      # HOME and XDG dirs of the test's own
#   carddav_start_radicale            # sets CARDDAV_PORT
#   carddav_make_addressbook book2    # /telvox/book2/ on the server
#   carddav_pair NAME VDIR book2      # a vdirsyncer pair of VDIR and it
#   carddav_sync NAME                 # vdirsyncer discover and sync
#   carddav_server_cards book2        # a REPORT of every card on the server
#   carddav_server_card book2 NAME    # the path and text of one card there
#   carddav_khard VDIR list           # khard with VDIR as its one book
# The server is stopped when the script exits. Nothing of the machine's
# user is read or written: HOME and the XDG directories point into the
# test's own directory.

CARDDAV_USER="telvox"
CARDDAV_PASSWORD="telvox-test"
CARDDAV_PORT=""
CARDDAV_PID=""
CARDDAV_DIR=""
CARDDAV_PYTHON="$(command -v /usr/bin/python3 || command -v python3)"

carddav_stop() {
  if [[ -n "$CARDDAV_PID" ]]; then
    kill "$CARDDAV_PID" 2>/dev/null || true
    wait "$CARDDAV_PID" 2>/dev/null || true
    CARDDAV_PID=""
  fi
}

carddav_init() {
  for program in radicale vdirsyncer khard; do
    command -v "$program" >/dev/null || e2e_fail "$program is not installed (scripts/setup.sh installs it)"
  done
  CARDDAV_DIR="$E2E_ROOT/carddav"
  mkdir -p "$CARDDAV_DIR/home/.config" "$CARDDAV_DIR/home/.local/share" "$CARDDAV_DIR/home/.cache" \
    "$CARDDAV_DIR/home/.local/state" "$CARDDAV_DIR/storage" "$CARDDAV_DIR/status"
  export HOME="$CARDDAV_DIR/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_STATE_HOME="$HOME/.local/state" XDG_CONFIG_DIRS="$HOME/.config" XDG_DATA_DIRS="$HOME/.local/share"
  trap 'carddav_stop; e2e_cleanup' EXIT
}

# A port that nothing listens on now.
carddav_free_port() {
  "$CARDDAV_PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

carddav_listening() { (exec 3<>"/dev/tcp/127.0.0.1/$CARDDAV_PORT") 2>/dev/null; }

# Starts Radicale on 127.0.0.1: any user name and password are taken (auth
# none), and each user may write only below /USER/ (owner_only).
carddav_start_radicale() {
  local try
  for try in 1 2 3; do
    CARDDAV_PORT="$(carddav_free_port)"
    cat >"$CARDDAV_DIR/radicale.conf" <<EOF
[server]
hosts = 127.0.0.1:$CARDDAV_PORT
[auth]
type = none
[rights]
type = owner_only
[storage]
filesystem_folder = $CARDDAV_DIR/storage
[web]
type = none
[logging]
level = warning
EOF
    radicale -C "$CARDDAV_DIR/radicale.conf" >"$CARDDAV_DIR/radicale.log" 2>&1 &
    CARDDAV_PID=$!
    local deadline=$(($(e2e_clock_ms) + 15000))
    while (($(e2e_clock_ms) < deadline)); do
      carddav_listening && return 0
      kill -0 "$CARDDAV_PID" 2>/dev/null || break
      sleep 0.1
    done
    carddav_stop
  done
  e2e_fail "Radicale did not start: $(cat "$CARDDAV_DIR/radicale.log")"
}

# carddav_request METHOD PATH [BODY]: an HTTP request to the server as the
# test's user; prints the status and the body. A PUT sends a vCard.
carddav_request() {
  "$CARDDAV_PYTHON" - "$CARDDAV_PORT" "$CARDDAV_USER:$CARDDAV_PASSWORD" "$@" <<'EOF'
import base64, http.client, sys
port, user, method, path = sys.argv[1:5]
body = sys.argv[5] if len(sys.argv) > 5 else None
headers = {"Authorization": "Basic " + base64.b64encode(user.encode()).decode()}
if body is not None:
    headers["Content-Type"] = "text/vcard; charset=utf-8" if method == "PUT" else "application/xml; charset=utf-8"
if method in ("PROPFIND", "REPORT"):
    headers["Depth"] = "1"
c = http.client.HTTPConnection("127.0.0.1", int(port), timeout=20)
c.request(method, path, body, headers)
r = c.getresponse()
print(r.status)
print(r.read().decode("utf-8", "replace"))
EOF
}

# carddav_make_addressbook NAME: an address book collection /USER/NAME/.
carddav_make_addressbook() {
  local answer
  answer="$(carddav_request MKCOL "/$CARDDAV_USER/$1/" '<?xml version="1.0" encoding="utf-8"?>
<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>
<D:displayname>'"$1"'</D:displayname></D:prop></D:set></D:mkcol>')"
  [[ "$(head -1 <<<"$answer")" == 201 ]] || e2e_fail "the address book $1 was not made on the server: $answer"
}

# carddav_server_cards NAME: the cards of the server's address book, as
# the server gives them (one REPORT of the whole collection).
carddav_server_cards() {
  carddav_request REPORT "/$CARDDAV_USER/$1/" '<?xml version="1.0" encoding="utf-8"?>
<C:addressbook-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
<D:prop><D:getetag/><C:address-data/></D:prop></C:addressbook-query>'
}

# carddav_server_card ADDRESSBOOK NAME: the path on the server and the
# text of the card whose FN is NAME, as two fields on one line (the text
# with its line ends as "\n"); nothing when there is none.
carddav_server_card() {
  carddav_server_cards "$1" | "$CARDDAV_PYTHON" -c '
import sys, xml.etree.ElementTree as ET
status, body = sys.stdin.read().split("\n", 1)
ns = {"D": "DAV:", "C": "urn:ietf:params:xml:ns:carddav"}
for r in ET.fromstring(body).findall("D:response", ns):
    data = r.find(".//C:address-data", ns)
    lines = data.text.splitlines() if data is not None and data.text else []
    if "FN:" + sys.argv[1] in (line.rstrip("\r") for line in lines):
        print(r.find("D:href", ns).text + "\t" + "\\n".join(line.rstrip("\r") for line in lines))
' "$2"
}

# carddav_pair PAIR VDIR ADDRESSBOOK: a vdirsyncer configuration of its
# own for a pair of the vdir (a filesystem storage, fileext ".vcf") and the
# server's address book (a carddav storage).
carddav_pair() {
  mkdir -p "$2"
  cat >"$CARDDAV_DIR/$1.conf" <<EOF
[general]
status_path = "$CARDDAV_DIR/status/$1/"

[pair $1]
a = "$1_local"
b = "$1_remote"
collections = null
conflict_resolution = "a wins"

[storage $1_local]
type = "filesystem"
path = "$2"
fileext = ".vcf"

[storage $1_remote]
type = "carddav"
url = "http://127.0.0.1:$CARDDAV_PORT/$CARDDAV_USER/$3/"
username = "$CARDDAV_USER"
password = "$CARDDAV_PASSWORD"
EOF
}

# carddav_sync PAIR: vdirsyncer discover (once) and sync of the pair.
carddav_sync() {
  local conf="$CARDDAV_DIR/$1.conf"
  if [[ ! -e "$CARDDAV_DIR/status/$1.discovered" ]]; then
    vdirsyncer -c "$conf" discover "$1" </dev/null >"$CARDDAV_DIR/$1.log" 2>&1 ||
      e2e_fail "vdirsyncer discover $1 failed: $(cat "$CARDDAV_DIR/$1.log")"
    touch "$CARDDAV_DIR/status/$1.discovered"
  fi
  vdirsyncer -c "$conf" sync "$1" </dev/null >>"$CARDDAV_DIR/$1.log" 2>&1 ||
    e2e_fail "vdirsyncer sync $1 failed: $(cat "$CARDDAV_DIR/$1.log")"
}

# carddav_khard VDIR ARGS...: khard with a configuration of its own that
# lists VDIR as its one address book; standard error goes to
# $CARDDAV_DIR/khard.err.
carddav_khard() {
  local vdir="$1"
  shift
  cat >"$CARDDAV_DIR/khard.conf" <<EOF
[addressbooks]
[[book]]
path = $vdir

[general]
default_action = list
EOF
  khard -c "$CARDDAV_DIR/khard.conf" "$@" 2>"$CARDDAV_DIR/khard.err"
}
