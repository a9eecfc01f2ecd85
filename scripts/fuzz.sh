#!/usr/bin/env bash
# Longer fuzz runs: scripts/fuzz.sh [SECONDS] runs every target for SECONDS (default 600),
# keeping what each one finds in build/fuzz/corpus/<target> for the next run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:-600}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" fuzz >/dev/null
for name in card cp932 settings number import file postcode book; do
  "$root/fuzz/run-one.sh" "$root/build/fuzz/fuzz/fuzz_$name" "$seconds" "$root/fuzz/corpus/$name" \
    "$root/build/fuzz/corpus/$name"
done
