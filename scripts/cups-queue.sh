#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and adds the PDF queue the printing tests
# print to (cups-pdf writes each job to the PDF folder in the printing user's home).
set -euo pipefail
queue=${1:-PomekiPDF}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  "${sudo[@]}" cupsd
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.2
  done
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  "${sudo[@]}" lpadmin -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
fi
"${sudo[@]}" cupsenable "$queue"
"${sudo[@]}" cupsaccept "$queue"
