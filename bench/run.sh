#!/usr/bin/env bash
# Builds in release mode, runs every benchmark and prints a table of median figures next to
# the goals. Usage: bench/run.sh [repetitions]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
repetitions=${1:-5}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release >/dev/null
bin="$root/build/release/bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

for b in core_bench ui_bench; do
  "$bin/$b" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$b.json" --benchmark_out_format=json >/dev/null 2>&1
done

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
# The whole pomeki-print process printing 1,000 cards to a PDF, from start to exit.
"$bin/generate_addresses" 1002 "$work/cards.csv"
batch=()
for _ in $(seq "$repetitions"); do
  batch+=("$(python3 - "$root/build/release/src/batch/pomeki-print" "$work" <<'PY'
import subprocess, sys, time
start = time.monotonic_ns()
status = subprocess.run([sys.argv[1], "--pdf", f"{sys.argv[2]}/cards.pdf", f"{sys.argv[2]}/cards.csv"],
                        capture_output=True).returncode
assert status in (0, 1), f"pomeki-print exited with {status}"
print((time.monotonic_ns() - start) / 1e9)
PY
)")
done
batch_bytes=$(stat -c %s "$work/cards.pdf")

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
if command -v xvfb-run >/dev/null; then
  # One X server for all runs, so that its own start is not counted.
  Xvfb :97 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xpid=$!
  sleep 1
  for _ in $(seq "$repetitions"); do
    xvfb+=("$(QT_QPA_PLATFORM=xcb DISPLAY=:97 startup "$bin/startup_probe")")
  done
  kill "$xpid"
fi

python3 - "$work" "${peaks[*]}" "${offscreen[*]}" "${xvfb[*]:-}" "${big[*]}" "${batch[*]}" "$batch_bytes" <<'PY'
import json, statistics, sys
work, peaks, offscreen, xvfb = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), sys.argv[4].split()
big = [run.split(",") for run in sys.argv[5].split()]
batch, batch_bytes = sys.argv[6].split(), int(sys.argv[7])
rows = {}
for name in ("core_bench", "ui_bench"):
    for b in json.load(open(f"{work}/{name}.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows[b["run_name"]] = b
def ms(name):
    b = rows[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
med = lambda values: statistics.median(float(v) for v in values)
table = [
    ("one refresh, core work (split, convert, lay out)", f"{ms('BM_RefreshCore') * 1000:.2f} µs", "< 5 µs"),
    ("one refresh as seen, device pixel ratio 1", f"{ms('BM_RefreshAsSeen/1'):.3f} ms", "< 2 ms"),
    ("one refresh as seen, device pixel ratio 2", f"{ms('BM_RefreshAsSeen/2'):.3f} ms", "< 5 ms"),
    ("つぎを表示確認 on 100,000 entries", f"{ms('BM_NextOnALongList'):.3f} ms", "< 2 ms"),
    ("open a 100,000-line file (%.1f MB)" % rows["BM_OpenALongFile"]["MB"], f"{ms('BM_OpenALongFile'):.1f} ms", "< 300 ms"),
    ("  peak memory added by that open", f"{med(peaks):.1f} MB", "< 100 MB"),
    ("  core part: cut, decode, number", f"{ms('BM_NumberAddressFile/100000'):.1f} ms", ""),
    ("  the same list in UTF-8", f"{ms('BM_NumberUtf8AddressFile'):.1f} ms", ""),
    ("import 100,000 contacts: design kit CSV (CP932)", f"{ms('BM_ImportAddressBook/0'):.0f} ms", "< 1 s"),
    ("import 100,000 contacts: Google Contacts CSV", f"{ms('BM_ImportAddressBook/1'):.0f} ms", "< 1 s"),
    ("import 100,000 contacts: vCard 3.0", f"{ms('BM_ImportAddressBook/2'):.0f} ms", ""),
    ("open a 200 MB file (3.25 million lines): first card", f"{med(r[0] for r in big):.0f} ms", "<= 1000 ms"),
    ("  list complete", f"{med(r[1] for r in big):.0f} ms", "<= 4000 ms"),
    ("  longest the window went unserved", f"{med(r[2] for r in big):.0f} ms", "< 100 ms"),
    ("  peak memory added", f"{med(r[3] for r in big):.0f} MB", ""),
    ("range print of 1,000 cards to PDF", f"{ms('BM_PrintARangeToPdf') / 1000:.3f} s", "< 0.3 s"),
    ("  file size per card", f"{rows['BM_PrintARangeToPdf']['bytes_per_card']:.0f} B", "< 1 KB"),
    ("pomeki-print: 1,000 cards to PDF, whole process", f"{med(batch):.3f} s", ""),
    ("  file size per card", f"{batch_bytes / 1000:.0f} B", ""),
    ("start until the window shows (offscreen)", f"{med(offscreen):.0f} ms", "< 500 ms"),
]
if xvfb:
    table.append(("start until the window shows (Xvfb)", f"{med(xvfb):.0f} ms", "< 500 ms"))
width = max(len(r[0]) for r in table)
print(f"{'work':<{width}}  {'median':>12}  goal")
for work_, figure, goal in table:
    print(f"{work_:<{width}}  {figure:>12}  {goal}")
PY
