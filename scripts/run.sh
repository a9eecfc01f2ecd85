#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh" dev
# The settings file wakuchosei.txt is read from and written to the folder the program starts in.
# Opens the example address file, or the files given here.
if [ $# -eq 0 ]; then
  set -- "$here/../examples/nengajo.csv"
fi
exec "$here/../build/dev/src/app/pomeki" "$@"
