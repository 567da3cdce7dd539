# Helpers for the end-to-end tests. A test script is run as
#   bash test_NAME.sh <path-to-telvox> <data-dir> [<path-to-telvox_termdemo>]
# and sources this file:
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"
#   e2e_start "$E2E_TELVOX"
#   e2e_wait_for "Book1"
#   e2e_send_keys Escape
#   e2e_wait_exit
# The program runs in a detached tmux session of 80 by 25 cells on a tmux
# server of its own (so that tests can run side by side), with a fresh
# empty temporary directory as its current directory, which TELVOX_DIR
# names as its data directory; HOME is the test's own too, and
# XDG_DATA_HOME is not set, so that nothing reaches the home of whoever
# runs the tests. Everything, the tmux server's socket included, is in one
# temporary directory, removed when the script exits. Every wait has a
# deadline; when one passes, or the whole script takes longer than
# E2E_TEST_SECONDS (default 150), the test fails and shows the screen.

set -euo pipefail

E2E_ROOT="$(mktemp -d "${TMPDIR:-/tmp}/telvox-e2e.XXXXXX")"
E2E_DIR="$E2E_ROOT/work"    # the program's current directory
E2E_CTL="$E2E_ROOT/ctl"     # files of the test itself, out of the program's sight
E2E_HOME="$E2E_ROOT/home"   # the program's home directory
mkdir -p "$E2E_DIR" "$E2E_CTL" "$E2E_HOME"
E2E_SOCKET="$E2E_ROOT/tmux.socket"
export TELVOX_DIR="$E2E_DIR" HOME="$E2E_HOME"
unset XDG_DATA_HOME
E2E_SESSION="e2e"
E2E_TELVOX=""
E2E_DATA=""
E2E_TERMDEMO=""

# A UTF-8 locale for tmux and the program, whatever the caller has.
if locale -a 2>/dev/null | grep -ix 'c\.utf-\?8' >/dev/null; then
  export LC_ALL=C.UTF-8
fi
unset TMUX TMUX_PANE

e2e_cleanup() {
  if [[ -n "${E2E_WATCHDOG:-}" ]]; then kill "$E2E_WATCHDOG" 2>/dev/null || true; fi
  tmux -S "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_ROOT"
}
trap e2e_cleanup EXIT

# e2e_clock_ms: wall-clock time in milliseconds.
e2e_clock_ms() {
  local t="${EPOCHREALTIME/[.,]/}"
  echo $((t / 1000))
}

# The whole script's deadline: a watchdog that stops the script with the
# screen shown before ctest would kill it without a word.
E2E_TEST_SECONDS="${E2E_TEST_SECONDS:-150}"
trap 'e2e_fail "the test did not finish within $E2E_TEST_SECONDS s"' USR1
(
  end=$(($(e2e_clock_ms) + E2E_TEST_SECONDS * 1000))
  while kill -0 $$ 2>/dev/null; do
    if (($(e2e_clock_ms) >= end)); then
      kill -USR1 $$
      exit 0
    fi
    sleep 1
  done
) </dev/null >/dev/null 2>&1 &
E2E_WATCHDOG=$!

e2e_tmux() { tmux -S "$E2E_SOCKET" "$@"; }

# e2e_init "$@": takes the arguments ctest passes.
e2e_init() {
  E2E_TELVOX="${1:-}"
  E2E_DATA="${2:-}"
  E2E_TERMDEMO="${3:-}"
}

e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }

# e2e_screen_has TEXT: true when the screen shows TEXT now.
e2e_screen_has() {
  local screen
  screen="$(e2e_screen 2>/dev/null)" || return 1
  [[ "$screen" == *"$1"* ]]
}

e2e_show_screen() {
  echo "---- screen ----"
  e2e_screen 2>/dev/null || echo "(no screen: the tmux session is gone)"
  echo "----------------"
}

e2e_fail() {
  trap - USR1
  echo "FAIL: $*" >&2
  e2e_show_screen >&2
  exit 1
}

# e2e_wait_until SECONDS WHAT COMMAND...: waits until COMMAND succeeds; when
# SECONDS pass first, fails with "WHAT within SECONDS s" and the screen.
e2e_wait_until() {
  local timeout="$1" what="$2"
  shift 2
  local deadline=$(($(e2e_clock_ms) + timeout * 1000))
  until "$@"; do
    (($(e2e_clock_ms) < deadline)) || e2e_fail "$what within $timeout s"
    sleep 0.1
  done
}

# e2e_start [-x COLS] [-y ROWS] [-t TERM] [VAR=VALUE ...] PROGRAM [ARGS...]
# Starts the program in the tmux session. VAR=VALUE pairs go into its
# environment on top of the script's own; -t gives it a terminal type other
# than tmux's own (xterm-256color).
e2e_start() {
  local cols=80 rows=25
  local -a env_args=() term_args=()
  while (($#)); do
    case "$1" in
      -x) cols="$2"; shift 2 ;;
      -y) rows="$2"; shift 2 ;;
      -t) term_args=(env "TERM=$2"); shift 2 ;;
      *=*) env_args+=(-e "$1"); shift ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  (($#)) || e2e_fail "e2e_start: no program given"
  [[ -x "$1" ]] || e2e_fail "e2e_start: $1 is not an executable program"
  rm -f "$E2E_CTL/pid" "$E2E_CTL/status" "$E2E_CTL/tty-before" "$E2E_CTL/tty-after"

  cat >"$E2E_CTL/tmux.conf" <<'EOF'
set -g default-terminal xterm-256color
set -g status off
set -g history-limit 0
EOF
  # The runner notes the terminal modes before and after, the program's
  # process id and its exit status, then keeps the pane open so that the
  # terminal can be looked at after the program has gone.
  cat >"$E2E_CTL/run.sh" <<'EOF'
ctl="$1"; shift
ulimit -c 0  # signals that dump core leave no core file behind
stty -g >"$ctl/tty-before" 2>/dev/null || true
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$ctl" "$@"
status=$?
stty -g >"$ctl/tty-after" 2>/dev/null || true
echo "$status" >"$ctl/status"
printf 'e2e: program ended with status %s\n$ ' "$status"
exec sleep 86400
EOF
  e2e_tmux -u -f "$E2E_CTL/tmux.conf" new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" \
    -c "$E2E_DIR" "${env_args[@]}" bash "$E2E_CTL/run.sh" "$E2E_CTL" "${term_args[@]}" "$@" ||
    e2e_fail "tmux could not start the program"
}

# e2e_send_keys KEY...: keys in tmux's names (a, Enter, Escape, C-c, M-x, F5, BTab, ...).
e2e_send_keys() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }

# e2e_type TEXT: the text as typed characters.
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l "$1"; }

# e2e_send_bytes HEX...: raw bytes to the program's terminal input.
e2e_send_bytes() { e2e_tmux send-keys -t "$E2E_SESSION" -H "$@"; }

# e2e_click X Y: a left-button press and release at the 0-based cell, as a
# terminal in SGR mouse mode reports it.
e2e_click() {
  local seq_down seq_up
  seq_down=$(printf '\033[<0;%d;%dM' $(($1 + 1)) $(($2 + 1)))
  seq_up=$(printf '\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)))
  e2e_send_bytes $(printf '%s%s' "$seq_down" "$seq_up" | od -An -tx1)
}

# e2e_wait_for TEXT [SECONDS]: waits until the screen shows TEXT.
e2e_wait_for() {
  e2e_wait_until "${2:-10}" "the screen did not show \"$1\"" e2e_screen_has "$1"
}

# e2e_wait_gone TEXT [SECONDS]: waits until the screen no longer shows TEXT.
e2e_wait_gone() {
  e2e_wait_until "${2:-10}" "the screen still shows \"$1\"" e2e_screen_lacks "$1"
}

e2e_screen_lacks() { ! e2e_screen_has "$1"; }

# e2e_expect_screen TEXT: the screen shows TEXT now.
e2e_expect_screen() {
  e2e_screen_has "$1" || e2e_fail "the screen does not show \"$1\""
}

# e2e_running: true while the program has not exited.
e2e_running() { [[ ! -e "$E2E_CTL/status" ]]; }

# e2e_pid: the program's process id.
e2e_pid() {
  e2e_wait_until 10 "the program's process id was not known" test -s "$E2E_CTL/pid"
  cat "$E2E_CTL/pid"
}

e2e_exited() { ! e2e_running; }

# e2e_wait_exit [SECONDS]: waits until the program has exited; sets
# E2E_STATUS to its exit status.
e2e_wait_exit() {
  e2e_wait_until "${1:-10}" "the program did not exit" e2e_exited
  E2E_STATUS="$(cat "$E2E_CTL/status")"
}

# e2e_pane FORMAT: a tmux format of the pane (#{alternate_on}, #{cursor_flag}, ...).
e2e_pane() { e2e_tmux display-message -p -t "$E2E_SESSION" "$1"; }

# e2e_resize COLS ROWS: changes the size of the program's terminal.
e2e_resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

# e2e_expect_terminal_restored: after the program has exited, the terminal
# is back in normal mode: main screen, no mouse reporting, cursor shown,
# and the same line discipline settings as before the program started.
e2e_expect_terminal_restored() {
  e2e_running && e2e_fail "the program is still running"
  [[ "$(e2e_pane '#{alternate_on}')" == 0 ]] || e2e_fail "the terminal is still on the alternate screen"
  [[ "$(e2e_pane '#{mouse_any_flag}')" == 0 ]] || e2e_fail "the terminal still reports the mouse"
  [[ "$(e2e_pane '#{cursor_flag}')" == 1 ]] || e2e_fail "the cursor is still hidden"
  cmp -s "$E2E_CTL/tty-before" "$E2E_CTL/tty-after" ||
    e2e_fail "the terminal modes differ: before $(cat "$E2E_CTL/tty-before"), after $(cat "$E2E_CTL/tty-after")"
  e2e_wait_for "e2e: program ended with status" 5
}
