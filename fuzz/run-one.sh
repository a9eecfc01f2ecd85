#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: run-one.sh TARGET SECONDS SEEDS [CORPUS]
# New inputs go to CORPUS (a fresh folder when none is given), never to the seeds in the repo.
set -euo pipefail
target=$1 seconds=$2 seeds=$3 corpus=${4:-}
cleanup=
if [ -z "$corpus" ]; then
  corpus=$(mktemp -d)
  cleanup=$corpus
fi
mkdir -p "$corpus"
log=$(mktemp)
trap 'rm -f "$log"; [ -n "$cleanup" ] && rm -rf "$cleanup"' EXIT
status=0
"$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="${TMPDIR:-/tmp}/" \
  "$corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E 'ERROR|SUMMARY|==[0-9]+==|Test unit written' "$log" || true
echo "$(basename "$target"): $(grep -oP 'stat::number_of_executed_units: \K[0-9]+' "$log" || echo 0) inputs in ${seconds} s, corpus $(ls "$corpus" | wc -l) units, exit $status"
exit "$status"
