#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and adds the queues the printing tests use,
# all cups-pdf queues (cups-pdf writes each job to the PDF folder in the printing user's home):
#   PomekiPDF      takes jobs and prints them
#   PomekiRejects  refuses every job
#   PomekiStopped  takes jobs but is stopped
set -euo pipefail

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

add_queue() {
  if ! lpstat -p "$1" >/dev/null 2>&1; then
    "${sudo[@]}" lpadmin -p "$1" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
  fi
}
add_queue PomekiPDF
"${sudo[@]}" cupsenable PomekiPDF
"${sudo[@]}" cupsaccept PomekiPDF
add_queue PomekiRejects
"${sudo[@]}" cupsenable PomekiRejects
"${sudo[@]}" cupsreject PomekiRejects
add_queue PomekiStopped
"${sudo[@]}" cupsaccept PomekiStopped
"${sudo[@]}" cupsdisable PomekiStopped
# Jobs left waiting in the stopped queue by earlier runs are of no use.
"${sudo[@]}" cancel -a PomekiStopped 2>/dev/null || true
