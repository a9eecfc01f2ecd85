#!/usr/bin/env bash
# Builds in release mode and prints a table of median figures next to their goals, misses marked.
# Every figure comes from a process of its own, or times a whole process, so that no figure
# depends on what ran before it in the same process (freed memory, warm caches, allocator state).
# Usage: bench/run.sh [repetitions]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
repetitions=${1:-5}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release >/dev/null
bin="$root/build/release/bench"
print_program="$root/build/release/src/batch/pomeki-print"
work="$(mktemp -d)"
xpid=""
trap 'rm -rf "$work"; if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi' EXIT
export QT_QPA_PLATFORM=offscreen

# One Google Benchmark in a process of its own: gbench PROGRAM NAME
gbench() {
  local file="$work/$(echo "$2" | tr '/' _).json"
  "$bin/$1" --benchmark_filter="^$2\$" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_out="$file" \
    --benchmark_out_format=json >/dev/null 2>&1
}
for name in BM_RefreshCore BM_TypesetBookEntry BM_NumberAddressFile/100000 BM_NumberUtf8AddressFile \
  BM_ImportAddressBook/0/100000 BM_ImportAddressBook/1/100000 BM_ImportAddressBook/2/100000 \
  BM_ImportAddressBook/0/10000 BM_ImportAddressBook/1/10000 BM_ImportAddressBook/2/10000 BM_PlanRange \
  BM_OpenPostcodeTable BM_PostcodeToAddress BM_AddressToPostcode BM_CheckPostcodes BM_CheckAllRecords BM_RebuildFromAreaCsv BM_ReadBook BM_WriteBook BM_FilterUnsent; do
  gbench core_bench "$name"
done
for name in BM_RefreshAsSeen/1 BM_RefreshAsSeen/2 BM_NextOnALongList BM_OpenALongFile \
  BM_PrintARangeToPdf; do
  gbench ui_bench "$name"
done
for name in BM_OpenEditor BM_SearchKeystroke BM_Sort BM_EditToPreview BM_Autosave; do
  gbench book_editor_bench "$name"
done

# Runs a whole process `repetitions` times and prints its median wall time in seconds and its
# median peak resident memory in kilobytes: whole PROGRAM ARGUMENTS...
whole() {
  python3 - "$repetitions" "$@" <<'PY'
import os, statistics, subprocess, sys, time
times, peaks = [], []
for _ in range(int(sys.argv[1])):
    start = time.monotonic_ns()
    child = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    times.append((time.monotonic_ns() - start) / 1e9)
    peaks.append(usage.ru_maxrss)
    code = os.waitstatus_to_exitcode(status)
    assert code in (0, 1), f"{sys.argv[2]} exited with {code}"
print(statistics.median(times), statistics.median(peaks))
PY
}

"$bin/generate_addresses" 100000 "$work/addresses.csv"
peaks=()
for _ in $(seq "$repetitions"); do
  peaks+=("$("$bin/open_memory" "$work/addresses.csv" 2>/dev/null)")
done

# A 200 MB file of 3.25 million lines, loaded in the background.
"$bin/generate_addresses" 3250000 "$work/big.csv"
big=()
for _ in $(seq "$repetitions"); do
  big+=("$("$bin/open_big_file" "$work/big.csv" 2>/dev/null | tr ' ' ,)")
done
rm -f "$work/big.csv"

# pomeki-print, the whole process from exec to exit, for 10, 1,000 and 10,000 cards to a PDF
# (the first two lines of an address file are the header and the sender). The generated sender's
# address runs past the card's bottom edge: --allow-outside prints every card all the same.
batch=()
bookBatch=""
if [ -x "$print_program" ]; then
  for cards in 10 1000 10000; do
    "$bin/generate_addresses" $((cards + 2)) "$work/cards$cards.csv"
    batch+=("$(whole "$print_program" --allow-outside --pdf "$work/cards$cards.pdf" "$work/cards$cards.csv" |
      tr ' ' ,),$(stat -c %s "$work/cards$cards.pdf")")
  done
  # The same 1,000 addressees saved as this program's own book: each card is set from its
  # entry's own fields and its sender entry's.
  "$print_program" --save-book "$work/book1000.csv" "$work/cards1000.csv" >/dev/null 2>&1
  bookBatch="$(whole "$print_program" --allow-outside --pdf "$work/book1000.pdf" "$work/book1000.csv" |
    tr ' ' ,),$(stat -c %s "$work/book1000.pdf")"
fi

# pomeki-print --postcodes, the whole process, on two postal files of the same 250,000 rows: one
# of about 25 MB, one of 200 MB whose readings (which the table leaves out) are drawn out. Read a
# piece at a time, the larger file takes no more memory than the smaller: the table's rows. A
# file of 1,000 rows gives the process's own memory, which the rows' is measured above; each run
# adds the size of the table it wrote.
postal=()
if [ -x "$print_program" ]; then
  for rows in 1000:0 250000:0 250000:200; do
    file="$work/postal${rows/:/-}.csv"
    "$bin/generate_postal_file" "${rows#*:}" "${rows%:*}" "$file"
    postal+=("$(XDG_DATA_HOME="$work/data" whole "$print_program" --postcodes "$file" |
      tr ' ' ,),$(stat -c %s "$work/data/pomeki/postcodes.table")")
    rm -f "$file"
  done
fi

# From exec until the window is mapped: one X server for all runs, so that its own start is not
# counted.
startup() {  # prints milliseconds from just before the process starts until its window shows
  python3 - "$@" <<'PY'
import subprocess, sys, time
start = time.monotonic_ns()
out = subprocess.run(sys.argv[1:], capture_output=True, text=True).stdout.split()
print((int(out[-1]) - start) / 1e6)
PY
}
offscreen=()
xvfb=()
for _ in $(seq "$repetitions"); do
  offscreen+=("$(startup "$bin/startup_probe")")
done
if command -v Xvfb >/dev/null; then
  Xvfb :97 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xpid=$!
  sleep 1
  for _ in $(seq "$repetitions"); do
    xvfb+=("$(QT_QPA_PLATFORM=xcb DISPLAY=:97 startup "$bin/startup_probe")")
  done
  kill "$xpid"
  xpid=""
fi

python3 - "$work" "${peaks[*]}" "${offscreen[*]}" "${xvfb[*]:-}" "${big[*]}" "${batch[*]:-}" "${postal[*]:-}" "$bookBatch" <<'PY'
import glob, json, statistics, sys
work, peaks, offscreen, xvfb = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), sys.argv[4].split()
big = [run.split(",") for run in sys.argv[5].split()]
batch = [[float(v) for v in run.split(",")] for run in sys.argv[6].split()]
postal = [[float(v) for v in run.split(",")] for run in sys.argv[7].split()]
book_batch = [float(v) for v in sys.argv[8].split(",")] if len(sys.argv) > 8 and sys.argv[8] else []
rows = {}
for path in glob.glob(f"{work}/*.json"):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows[b["run_name"]] = b
def ms(name):
    b = rows[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
med = lambda values: statistics.median(float(v) for v in values)
# (work, figure, goal, met); met is None where there is no goal to meet.
table = [
    ("one refresh, core work (split, convert, lay out)", f"{ms('BM_RefreshCore') * 1000:.2f} µs", "< 5 µs", ms('BM_RefreshCore') < 0.005),
    ("the richest address-book entry typeset (six names, company, title, three address columns)", f"{ms('BM_TypesetBookEntry') * 1000:.2f} µs", "< 20 µs", ms('BM_TypesetBookEntry') < 0.020),
    ("one refresh as seen, device pixel ratio 1", f"{ms('BM_RefreshAsSeen/1'):.3f} ms", "< 2 ms", ms('BM_RefreshAsSeen/1') < 2),
    ("one refresh as seen, device pixel ratio 2", f"{ms('BM_RefreshAsSeen/2'):.3f} ms", "< 5 ms", ms('BM_RefreshAsSeen/2') < 5),
    ("つぎを表示確認 on 100,000 entries", f"{ms('BM_NextOnALongList'):.3f} ms", "< 2 ms", ms('BM_NextOnALongList') < 2),
    ("open a 100,000-line file (%.1f MB)" % rows["BM_OpenALongFile"]["MB"], f"{ms('BM_OpenALongFile'):.1f} ms", "< 300 ms", ms('BM_OpenALongFile') < 300),
    ("  peak memory added by that open", f"{med(peaks):.1f} MB", "< 100 MB", med(peaks) < 100),
    ("  core part: cut, decode, number", f"{ms('BM_NumberAddressFile/100000'):.1f} ms", "", None),
    ("  the same list in UTF-8", f"{ms('BM_NumberUtf8AddressFile'):.1f} ms", "", None),
    ("open 10,000 contacts as a book: design kit CSV (CP932)", f"{ms('BM_ImportAddressBook/0/10000'):.0f} ms", "<= 300 ms", ms('BM_ImportAddressBook/0/10000') <= 300),
    ("open 10,000 contacts as a book: Google Contacts CSV", f"{ms('BM_ImportAddressBook/1/10000'):.0f} ms", "<= 300 ms", ms('BM_ImportAddressBook/1/10000') <= 300),
    ("open 10,000 contacts as a book: vCard 3.0", f"{ms('BM_ImportAddressBook/2/10000'):.0f} ms", "<= 300 ms", ms('BM_ImportAddressBook/2/10000') <= 300),
    ("import 100,000 contacts: design kit CSV (CP932)", f"{ms('BM_ImportAddressBook/0/100000'):.0f} ms", "< 1 s", ms('BM_ImportAddressBook/0/100000') < 1000),
    ("import 100,000 contacts: Google Contacts CSV", f"{ms('BM_ImportAddressBook/1/100000'):.0f} ms", "< 1 s", ms('BM_ImportAddressBook/1/100000') < 1000),
    ("import 100,000 contacts: vCard 3.0", f"{ms('BM_ImportAddressBook/2/100000'):.0f} ms", "", None),
    ("decide 10,000 cards (pomeki-print --check)", f"{ms('BM_PlanRange'):.0f} ms", "", None),
    ("map the postcode table and verify its checksum", f"{ms('BM_OpenPostcodeTable'):.2f} ms", "<= 5 ms", ms('BM_OpenPostcodeTable') <= 5),
    ("  its size: areas and businesses, as installed", f"{rows['BM_OpenPostcodeTable']['file_mb']:.2f} MB", "", None),
    ("  its size: areas alone, rebuilt from the whole area file", f"{rows['BM_RebuildFromAreaCsv']['table_mb']:.2f} MB", "about 1-1.5 MB", rows['BM_RebuildFromAreaCsv']['table_mb'] <= 1.6),
    ("postcode -> address", f"{ms('BM_PostcodeToAddress') * 1000:.2f} us", "<= 10 us", ms('BM_PostcodeToAddress') * 1000 <= 10),
    ("address -> postcode", f"{ms('BM_AddressToPostcode') * 1000:.2f} us", "<= 10 us", ms('BM_AddressToPostcode') * 1000 <= 10),
    ("check 10,000 postcodes", f"{ms('BM_CheckPostcodes'):.1f} ms", "<= 50 ms", ms('BM_CheckPostcodes') <= 50),
    ("check every record of the table", f"{ms('BM_CheckAllRecords'):.0f} ms", "<= 1000 ms", ms('BM_CheckAllRecords') <= 1000),
    ("  the table's pages resident after them", f"{rows['BM_CheckPostcodes']['table_resident_kb'] / 1024:.1f} MB", "<= 4 MB", rows['BM_CheckPostcodes']['table_resident_kb'] <= 4096),
    ("rebuild the table from the whole area file", f"{ms('BM_RebuildFromAreaCsv'):.0f} ms", "<= 2 s", ms('BM_RebuildFromAreaCsv') <= 2000),
    ("read a book of 10,000 entries with every field", f"{ms('BM_ReadBook'):.1f} ms", "<= 60 ms", ms('BM_ReadBook') <= 60),
    ("  its memory per entry", f"{rows['BM_ReadBook']['bytes_per_entry']:.0f} B", "<= 2 KB", rows['BM_ReadBook']['bytes_per_entry'] <= 2048),
    ("write the same book", f"{ms('BM_WriteBook'):.1f} ms", "<= 60 ms", ms('BM_WriteBook') <= 60),
    ("choose its unsent addressees of a year and group", f"{ms('BM_FilterUnsent'):.3f} ms", "<= 2 ms", ms('BM_FilterUnsent') <= 2),
    ("open a 200 MB file (3.25 million lines): first card", f"{med(r[0] for r in big):.0f} ms", "<= 1000 ms", med(r[0] for r in big) <= 1000),
    ("  list complete", f"{med(r[1] for r in big):.0f} ms", "<= 4000 ms", med(r[1] for r in big) <= 4000),
    ("  longest the window went unserved", f"{med(r[2] for r in big):.0f} ms", "< 100 ms", med(r[2] for r in big) < 100),
    ("  peak memory added", f"{med(r[3] for r in big):.0f} MB", "", None),
    ("book editor on 10,000 entries: open", f"{ms('BM_OpenEditor'):.0f} ms", "<= 300 ms", ms('BM_OpenEditor') <= 300),
    ("  a search keystroke", f"{ms('BM_SearchKeystroke'):.1f} ms", "<= 16 ms", ms('BM_SearchKeystroke') <= 16),
    ("  a sort", f"{ms('BM_Sort'):.1f} ms", "<= 50 ms", ms('BM_Sort') <= 50),
    ("  a form keystroke until the preview is painted", f"{ms('BM_EditToPreview'):.1f} ms", "<= 16 ms", ms('BM_EditToPreview') <= 16),
    ("  a save while typing", f"{ms('BM_Autosave'):.0f} ms", "", None),
    ("window: range print of 1,000 cards to PDF", f"{ms('BM_PrintARangeToPdf') / 1000:.3f} s", "< 0.3 s", ms('BM_PrintARangeToPdf') < 300),
    ("  file size per card", f"{rows['BM_PrintARangeToPdf']['bytes_per_card']:.0f} B", "<= 700 B", rows['BM_PrintARangeToPdf']['bytes_per_card'] <= 700),
]
if batch:
    (t10, kb10, _), (t1k, kb1k, bytes1k), (t10k, kb10k, _) = batch
    per_card = (t1k - t10) / 990 * 1000
    table += [
        ("pomeki-print: 10 cards to PDF, whole process", f"{t10:.3f} s", "", None),
        ("pomeki-print: 1,000 cards to PDF, whole process", f"{t1k:.3f} s", "<= 0.15 s", t1k <= 0.15),
        ("  extra cost per card (from 10 and 1,000)", f"{per_card:.3f} ms", "<= 0.1 ms", per_card <= 0.1),
        ("  file size per card", f"{bytes1k / 1000:.0f} B", "<= 700 B", bytes1k / 1000 <= 700),
        ("  peak memory", f"{kb1k / 1024:.0f} MB", "", None),
        ("pomeki-print: 10,000 cards to PDF, whole process", f"{t10k:.2f} s", "<= 1.2 s", t10k <= 1.2),
        ("  peak memory (flat: within 20 % of 1,000 cards)", f"{kb10k / 1024:.0f} MB", f"<= {kb1k * 1.2 / 1024:.0f} MB", kb10k <= kb1k * 1.2),
    ]
if batch and book_batch:
    tb, kbb, bytesb = book_batch
    table += [
        ("pomeki-print: the same 1,000 as a book to PDF, whole process", f"{tb:.3f} s", f"<= {t1k * 1.1:.3f} s (the list's, +10 %)", tb <= t1k * 1.1),
        ("  peak memory", f"{kbb / 1024:.0f} MB", "", None),
    ]
if postal:
    (_, kb1k, _), (t25, kb25, table25), (t200, kb200, _) = postal
    # Held until the table is written: each row (16 B and its town, about 21 B here), the table
    # (11 B a row here) and the index bytes() sorts the rows by (12 B).
    per_row = (kb25 - kb1k) * 1024 / 249000
    table += [
        ("pomeki-print --postcodes: 250,000 rows in 25 MB, whole process", f"{t25:.2f} s", "", None),
        ("  peak memory", f"{kb25 / 1024:.0f} MB", "", None),
        ("  above 1,000 rows', a row (the table: %.0f B a row)" % (table25 / 250000), f"{per_row:.0f} B", "<= 72 B", per_row <= 72),
        ("pomeki-print --postcodes: the same rows in 200 MB, whole process", f"{t200:.2f} s", "", None),
        ("  peak memory (flat: within 10 % of 25 MB's)", f"{kb200 / 1024:.0f} MB", f"<= {kb25 * 1.1 / 1024:.0f} MB", kb200 <= kb25 * 1.1),
    ]
table.append(("exec until the window shows (offscreen)", f"{med(offscreen):.0f} ms", "", None))
if xvfb:
    table.append(("exec until the window is mapped (Xvfb)", f"{med(xvfb):.0f} ms", "<= 100 ms", med(xvfb) <= 100))
width = max(len(r[0]) for r in table)
print(f"{'work':<{width}}  {'median':>12}  goal")
for work_, figure, goal, met in table:
    mark = "" if met is None or met else "   MISS"
    print(f"{work_:<{width}}  {figure:>12}  {goal}{mark}")
PY
