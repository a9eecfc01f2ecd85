#!/usr/bin/env bash
# Sets up, builds and runs every test: the fuzz targets for a bounded time, the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite as built for use.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/cups-queue.sh"
"$here/build.sh" fuzz
"$here/build.sh" asan
"$here/build.sh" dev
cd "$here/.."
ctest --preset fuzz -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
ctest --preset dev -j "$(nproc)"
