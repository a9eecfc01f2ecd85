#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's packages. Safe to run again:
# it installs only what is missing.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev cmake ninja-build pkg-config
  qt6-base-dev libgtest-dev libbenchmark-dev libharfbuzz-dev libharfbuzz-bin libcsv-dev libicu-dev zlib1g-dev
  fonts-ipafont-mincho fonts-ipafont-gothic
  cups cups-client printer-driver-cups-pdf libcups2-dev libqpdf-dev
  xvfb xauth poppler-utils python3
  librsvg2-bin dpkg-dev desktop-file-utils appstream qt6-translations-l10n
  skkdic-extra libxxhash-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
