#!/usr/bin/env bash
# Installs Pomeki from this folder, alone from a fresh clone: sets up what building needs,
# configures for release without tests and benchmarks, builds, then installs under /usr/local,
# or with --package builds the .deb and installs it with apt (which brings what it depends on).
# Uses sudo for the installing step only when not run as root.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
mode=install
case "${1:-}" in
  "") ;;
  --package) mode=package ;;
  *) echo "usage: scripts/install.sh [--package]" >&2; exit 2 ;;
esac

"$here/setup.sh"
cmake --preset install >/dev/null
cmake --build --preset install -j "$(nproc)"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
if [ "$mode" = install ]; then
  "${sudo[@]}" cmake --install build/install
else
  (cd build/install && cpack >/dev/null)
  deb="$(ls -t build/install/pomeki_*.deb | head -n 1)"
  echo "Package: $deb"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb"
fi
