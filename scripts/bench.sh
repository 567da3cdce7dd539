#!/usr/bin/env bash
# Measures Telvox against its floors and peers and prints every figure
# beside its floor, with the ratio and the goal:
#
#   - whole programs on a pseudo-terminal of 80 by 25 (build/telvox_ptymeter):
#     exec to the first frame and the peak resident size at idle of telvox,
#     of a bare ncurses program built in the tree (build/telvox_bare_curses)
#     and of abook; the real main window while idle (processor time,
#     wake-ups, read calls, bytes); the resident size after the picker of a
#     100,000-entry book is opened and closed five times; the bytes sent
#     for 200 characters typed past the right edge of a 62-column text in
#     the editor, in nano and in vim;
#   - telvox-books importing and exporting 30,000 cards (a book holds at most
#     32,767) against abook --convert of the same cards;
#   - every benchmark of build/telvox_bench, each in a process of its own,
#     beside the benchmark that is its floor.
#
# Everything runs in interleaved rounds (ROUNDS, default 7; BENCH_ROUNDS for
# the Google Benchmark binary, default 3) and medians are printed; the
# machine may be shared, so a figure that looks off is measured again.
# scripts/setup.sh installs the peers (nano, vim) with what the build needs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" nano vim python3

build="$here/build"
cmake -S "$here" -B "$build" -DTELVOX_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
ROUNDS=${ROUNDS:-7}
BENCH_ROUNDS=${BENCH_ROUNDS:-3}
meter="$build/telvox_ptymeter"
work=$(mktemp -d "${TMPDIR:-/tmp}/telvox-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
results="$work/results"
: >"$results"
export LC_ALL=C.UTF-8

# record NAME VALUE: one measurement of a round.
record() { echo "$1 $2" >>"$results"; }
# take PREFIX NAME...: the figures NAME of a meter's output, recorded as PREFIX.NAME.
take() {
  local prefix=$1 out=$2
  shift 2
  for name in "$@"; do
    local value
    value=$(awk -v n="$name" '$1 == n {print $2}' <<<"$out")
    [ -n "$value" ] && record "$prefix.$name" "$value"
  done
  return 0
}

echo "Preparing the inputs in $work"
# Book 1 of Telvox with its two settings records, made by Telvox itself.
mkdir -p "$work/one" "$work/big"
"$meter" pty --dir "$work/one" --step wait:2500 -- "$build/telvox" --dir . >/dev/null
rm -f "$work/one/.telvox.lock"
python3 - "$work" <<'EOF'
import random, struct, sys
work = sys.argv[1]
# The same book with 100,000 entries behind its settings records.
random.seed(5)
first = ["Adams", "Brown", "Clark", "Davis", "Evans", "Smith", "Jones", "Miller", "Moore", "Young", "walker", "king"]
settings = open(f"{work}/one/DialLst1.Dat", "rb").read()
out = bytearray(settings)
for k in range(3, 100000 + 3):
    rec = bytearray(b" " * 299)
    def put(off, width, text):
        rec[off:off + width] = text.encode()[:width].ljust(width)
    put(0, 25, f"{random.choice(first)}, {random.randint(0, 9999)} {chr(65 + random.randint(0, 9999) % 26)}")
    put(25, 20, f"555-{k}")
    put(105, 20, "Springfield")
    rec += struct.pack("<hhHhh", 0, 0, k & 0xFFFF, 0, 0)
    out += rec
open(f"{work}/big/DialLst1.Dat", "wb").write(out)
# 30,000 cards as a phone writes them.
with open(f"{work}/cards.vcf", "w", newline="") as f:
    for i in range(30000):
        n = str(i)
        f.write(f"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person{n};Pat;;;\r\nFN:Pat Person{n}\r\nORG:Example Widgets\r\n"
                f"TEL;TYPE=CELL,PREF:+1 555 {1000000 + i}\r\nTEL;TYPE=WORK,FAX:+1 555 0100\r\n"
                f"EMAIL;TYPE=INTERNET:pat{n}@example.org\r\nADR;TYPE=WORK:;;{n} Main Street;Springfield;IL;62701;USA\r\n"
                f"NOTE:Met at the trade fair\\, booth {n}\r\nEND:VCARD\r\n")
# A text of 30 lines of 62 characters for the editors.
with open(f"{work}/T.TXT", "w", newline="") as f:
    for i in range(30):
        f.write(("Line %d: the quick brown fox jumps over the lazy dog" % i).ljust(62, ".") + "\r\n")
EOF
# The same cards in abook's own file, made by abook, and book 2 made by telvox-books.
abook --convert --informat vcard --infile "$work/cards.vcf" --outformat abook --outfile "$work/cards.abook"
mkdir -p "$work/books"
"$build/telvox-books" import --book 2 --dir "$work/books" "$work/cards.vcf" >/dev/null

letters=abcdefghijklmnopqrstuvwxyz
for ((round = 1; round <= ROUNDS; ++round)); do
  echo "Round $round of $ROUNDS: start-up, idle, the picker, the editors, import and export"
  # Start-up and the peak resident size at idle, one program after another.
  out=$("$meter" pty --copy "$work/one/DialLst1.Dat" --step frame --step wait:2500 --step mem:idle -- "$build/telvox") || true
  take telvox "$out" frame_ms frame_cpu_ms idle_hwm_kb
  out=$("$meter" pty --step frame --step wait:500 --step mem:idle -- "$build/telvox_bare_curses") || true
  take bare "$out" frame_ms frame_cpu_ms idle_hwm_kb
  out=$("$meter" pty --step frame --step wait:500 --step mem:idle -- abook) || true
  take abook "$out" frame_ms frame_cpu_ms idle_hwm_kb

  # The real main window left alone (every third round: it takes ten seconds).
  if ((round % 3 == 1)); then
    out=$("$meter" pty --copy "$work/one/DialLst1.Dat" --step wait:2500 --step idle:idle:10 -- "$build/telvox") || true
    take telvox "$out" idle_cpu_ms_per_s idle_wakeups_per_s idle_reads_per_s idle_writes_per_s idle_bytes_per_s
  fi

  # The Book1 picker of 100,000 entries opened (F10, 1) and closed (Escape) five times.
  steps=(--step wait:2500 --step mem:idle)
  for i in 1 2 3 4 5; do
    steps+=(--step 'send:\e[21~' --step send:1 --step wait:300 --step 'send:\e' --step wait:300 --step "mem:closed$i")
  done
  out=$("$meter" pty --timeout 120 --copy "$work/big/DialLst1.Dat" "${steps[@]}" -- "$build/telvox") || true
  take picker "$out" idle_rss_kb closed1_rss_kb closed5_rss_kb closed5_hwm_kb

  # 200 characters typed at the end of the first line of a 62-column text.
  out=$("$meter" pty --timeout 120 --copy "$work/one/DialLst1.Dat" --copy "$work/T.TXT" --step wait:2500 \
    --step 'send:\x05' --step 'send:\ef' \
    --step send:o --step 'send:T.TXT\r' --step 'send:\eOF' --step "cycle:typed:200:$letters" -- "$build/telvox") || true
  take editor.telvox "$out" typed_bytes
  out=$("$meter" pty --timeout 120 --copy "$work/T.TXT" --step frame --step wait:300 --step 'send:\eOF' \
    --step "cycle:typed:200:$letters" -- nano T.TXT) || true
  take editor.nano "$out" typed_bytes
  out=$("$meter" pty --timeout 120 --copy "$work/T.TXT" --step frame --step wait:300 --step send:A \
    --step "cycle:typed:200:$letters" -- vim -u NONE -N -i NONE -n -c 'set nowrap' T.TXT) || true
  take editor.vim "$out" typed_bytes

  # Import and export of the same 30,000 cards, by telvox-books and by abook.
  rm -rf "$work/import" && mkdir "$work/import"
  out=$("$meter" run -- "$build/telvox-books" import --book 2 --dir "$work/import" "$work/cards.vcf") || true
  take import.telvox "$out" wall_s peak_kb
  rm -f "$work/out.abook"
  out=$("$meter" run -- abook --convert --informat vcard --infile "$work/cards.vcf" --outformat abook \
    --outfile "$work/out.abook") || true
  take import.abook "$out" wall_s peak_kb
  rm -f "$work/out.vcf"
  out=$("$meter" run -- "$build/telvox-books" export --book 2 --dir "$work/books" -o "$work/out.vcf") || true
  take export.telvox "$out" wall_s peak_kb
  rm -f "$work/out2.vcf"
  out=$("$meter" run -- abook --convert --informat abook --infile "$work/cards.abook" --outformat vcard \
    --outfile "$work/out2.vcf") || true
  take export.abook "$out" wall_s peak_kb
done

# The Google Benchmark binary: each benchmark in a process of its own, each
# figure run beside its floor, round after round.
bench_one() {  # NAME: runs the benchmark whose name begins with NAME, records its figures
  local name=$1 json="$work/bench.json"
  (cd "$work" && "$build/telvox_bench" --benchmark_filter="^$name(/|\$)" --benchmark_format=json \
    >"$json" 2>/dev/null) || true
  python3 - "$json" "$name" >>"$results" <<'EOF'
import json, sys
try:
    data = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(0)
for b in data.get("benchmarks", []):
    if b.get("run_type") == "aggregate" or b.get("error_occurred"):
        continue
    key = b["name"].split("/")[0] + ("/photos" if "photos:1" in b["name"] else "")
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    print(f"gb.{key}.ms {b['real_time'] * unit}")
    for counter in ("bytes_per_present", "floor_per_present", "bytes_per_key", "floor_per_key", "bytes_full_redraw",
                    "bytes_per_tick", "floor_per_tick", "cpu_ms_per_s", "wakeups_per_s", "reads_per_s", "bytes",
                    "floor_bytes", "peak_MB", "input_MB", "timeouts"):
        if counter in b:
            print(f"gb.{key}.{counter} {b[counter]}")
EOF
}
pairs=(
  "BM_ReadWholeBook BM_ReadBookFloor"
  "BM_FillNamePicker BM_ReadAndSortNames"
  "BM_Delete100Entries BM_CopyBookOnce"
  "BM_EditorTypeInto32K BM_EditorTypeIntoOneScreen"
  "BM_EditorTypeInto32KWrapped BM_EditorTypeIntoOneScreenWrapped"
  "BM_EditorPageThrough32K BM_EditorPageThroughTwoScreens"
  "BM_EditorPageThrough32KWrapped BM_EditorPageThroughTwoScreensWrapped"
  "BM_PresentOneCellChanged" "BM_PresentFullRedraw" "BM_EventLoopTypedCharacter" "BM_MainWindowTypedDigit"
  "BM_MainWindowIdle" "BM_SplashToMainWindow" "BM_ImportCards" "BM_ExportCards" "BM_ListNavigation"
  "BM_IdleWait" "BM_StorePassword" "BM_CheckPassword"
)
for ((round = 1; round <= BENCH_ROUNDS; ++round)); do
  echo "Round $round of $BENCH_ROUNDS of build/telvox_bench, each benchmark in a process of its own"
  for pair in "${pairs[@]}"; do
    for name in $pair; do bench_one "$name"; done
  done
done

# The table: medians of the rounds, each figure beside its floor.
python3 - "$results" <<'EOF'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    name, value = line.split()
    values.setdefault(name, []).append(float(value))
def med(name):
    v = values.get(name)
    return statistics.median(v) if v else None
rows = []
def row(what, figure, floor, floor_name, goal, unit="", scale=1.0):
    a, b = med(figure), med(floor) if floor else None
    fa = "-" if a is None else f"{a * scale:.4g}{unit}"
    fb = "-" if b is None else f"{b * scale:.4g}{unit}"
    ratio = "-" if a is None or not b else f"{a / b:.2f}"
    rows.append((what, fa, floor_name, fb, ratio, goal))
row("exec to the first frame", "telvox.frame_ms", "bare.frame_ms", "bare ncurses", "1.3", " ms")
row("  (abook)", "abook.frame_ms", "bare.frame_ms", "bare ncurses", "", " ms")
row("  processor time to the first frame", "telvox.frame_cpu_ms", "bare.frame_cpu_ms", "bare ncurses", "", " ms")
row("resident at idle (VmHWM)", "telvox.idle_hwm_kb", "bare.idle_hwm_kb", "bare ncurses", "1.5", " MB", 1 / 1024)
row("  (abook)", "abook.idle_hwm_kb", "bare.idle_hwm_kb", "bare ncurses", "", " MB", 1 / 1024)
row("resident after the 100,000-entry picker x5", "picker.closed5_rss_kb", "picker.closed1_rss_kb",
    "after the first", "1.3", " MB", 1 / 1024)
row("  peak (VmHWM) after x5", "picker.closed5_hwm_kb", "picker.closed1_rss_kb", "after the first", "", " MB", 1 / 1024)
row("  at idle before the picker", "picker.idle_rss_kb", None, "", "", " MB", 1 / 1024)
row("200 characters past the edge (editor)", "editor.telvox.typed_bytes", "editor.nano.typed_bytes", "nano", "1.5", " B")
row("  against vim", "editor.telvox.typed_bytes", "editor.vim.typed_bytes", "vim", "", " B")
row("splash to main window", "gb.BM_SplashToMainWindow.bytes", "gb.BM_SplashToMainWindow.floor_bytes",
    "bare ncurses", "1.1", " B")
row("import of 30,000 cards", "import.telvox.wall_s", "import.abook.wall_s", "abook --convert", "1.0", " s")
row("  peak", "import.telvox.peak_kb", "import.abook.peak_kb", "abook --convert", "", " MB", 1 / 1024)
row("  peak, photos in every card (14x input)", "gb.BM_ImportCards/photos.peak_MB", "gb.BM_ImportCards.peak_MB",
    "without photos", "~1.0", " MB")
row("export of 30,000 entries", "export.telvox.wall_s", "export.abook.wall_s", "abook --convert", "1.0", " s")
row("  peak", "export.telvox.peak_kb", "export.abook.peak_kb", "abook --convert", "", " MB", 1 / 1024)
row("main window idle: processor time", "telvox.idle_cpu_ms_per_s", None, "", "", " ms/s")
row("  wake-ups", "telvox.idle_wakeups_per_s", None, "", "", " /s")
row("  read calls (all empty: nothing was typed)", "telvox.idle_reads_per_s", None, "", "0", " /s")
row("  bytes to the terminal", "telvox.idle_bytes_per_s", "gb.BM_MainWindowIdle.floor_per_tick", "changed cells",
    "", " B/s")
row("  (in process) processor time", "gb.BM_MainWindowIdle.cpu_ms_per_s", None, "", "", " ms/s")
row("  (in process) wake-ups / reads", "gb.BM_MainWindowIdle.wakeups_per_s", "gb.BM_MainWindowIdle.reads_per_s",
    "reads", "", " /s")
row("  (in process) bytes per tick", "gb.BM_MainWindowIdle.bytes_per_tick", "gb.BM_MainWindowIdle.floor_per_tick",
    "changed cells", "", " B")
row("digit typed in the main window", "gb.BM_MainWindowTypedDigit.bytes_per_key",
    "gb.BM_MainWindowTypedDigit.floor_per_key", "changed cells", "", " B")
row("character typed (event loop)", "gb.BM_EventLoopTypedCharacter.bytes_per_key",
    "gb.BM_EventLoopTypedCharacter.floor_per_key", "changed cells", "", " B")
row("one cell changed", "gb.BM_PresentOneCellChanged.bytes_per_present",
    "gb.BM_PresentOneCellChanged.floor_per_present", "changed cells", "", " B")
row("full redraw", "gb.BM_PresentFullRedraw.bytes_per_present", "gb.BM_PresentFullRedraw.floor_per_present",
    "changed cells", "", " B")
for fig, flo in [("BM_ReadWholeBook", "BM_ReadBookFloor"), ("BM_FillNamePicker", "BM_ReadAndSortNames"),
                 ("BM_Delete100Entries", "BM_CopyBookOnce"), ("BM_EditorTypeInto32K", "BM_EditorTypeIntoOneScreen"),
                 ("BM_EditorTypeInto32KWrapped", "BM_EditorTypeIntoOneScreenWrapped"),
                 ("BM_EditorPageThrough32K", "BM_EditorPageThroughTwoScreens"),
                 ("BM_EditorPageThrough32KWrapped", "BM_EditorPageThroughTwoScreensWrapped"),
                 ("BM_ImportCards", None), ("BM_ExportCards", None), ("BM_ListNavigation", None),
                 ("BM_StorePassword", None), ("BM_CheckPassword", None)]:
    row(fig, f"gb.{fig}.ms", f"gb.{flo}.ms" if flo else None, flo or "", "", " ms")
width = [max(len(r[i]) for r in rows + [("figure", "value", "floor", "value", "ratio", "goal")]) for i in range(6)]
def show(r):
    print("  ".join(c.ljust(width[i]) if i in (0, 2) else c.rjust(width[i]) for i, c in enumerate(r)))
print()
show(("figure", "value", "floor", "value", "ratio", "goal"))
for r in rows:
    show(r)
print(f"\nMedians of the rounds; each ratio is the figure's median over its floor's.")
EOF
