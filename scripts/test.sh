#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh" dev
"$here/cups-queue.sh"
cd "$here/.."
ctest --preset dev -j "$(nproc)"
