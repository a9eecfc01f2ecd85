#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and adds the queues the printing tests use,
# all cups-pdf queues of one cups-pdf instance named "pomeki", which writes each job into the
# folder POMEKI_PDF_OUTPUT (default /var/spool/pomeki-pdf) instead of the user's home. Their
# driver description (tests/data/pomeki-test-printer.ppd) offers a postcard whose printable area
# starts 3 mm from the left and 5 mm from the top, as real printers' drivers report it:
#   PomekiPDF      takes jobs and prints them
#   PomekiRejects  refuses every job
#   PomekiStopped  takes jobs but is stopped
#   PomekiFails    takes jobs, whose backend then fails (the job is aborted)
#   PomekiA4       offers A4 only, no postcard
#   PomekiHeld     takes jobs and holds each until someone releases it
set -euo pipefail
output=${POMEKI_PDF_OUTPUT:-/var/spool/pomeki-pdf}
ppd="$(cd "$(dirname "$0")/.." && pwd)/tests/data/pomeki-test-printer.ppd"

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

# The instance's own settings: cups-pdf reads cups-pdf-<instance>.conf for a device
# cups-pdf:/<instance>.
"${sudo[@]}" mkdir -p "$output"
"${sudo[@]}" chmod 1777 "$output"
printf 'Out %s\nAnonDirName %s\nUserUMask 0000\nDecodeHexStrings 1\n' "$output" "$output" |
  "${sudo[@]}" tee /etc/cups/cups-pdf-pomeki.conf >/dev/null

# The failing backend, beside CUPS's own.
backends="$(cups-config --serverbin)/backend"
"${sudo[@]}" install -m 755 "$(dirname "$ppd")/pomeki-fails-backend" "$backends/pomeki-fails"

add_queue() {
  "${sudo[@]}" lpadmin -p "$1" -E -v "${2:-cups-pdf:/pomeki}" -P "$ppd" 2>/dev/null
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
if ! lpstat -p PomekiA4 >/dev/null 2>&1; then
  a4only="$(mktemp)"
  grep -v Hagaki "$ppd" >"$a4only"
  "${sudo[@]}" lpadmin -p PomekiA4 -E -v cups-pdf:/pomeki -P "$a4only" 2>/dev/null
  rm -f "$a4only"
fi
add_queue PomekiFails pomeki-fails:/
"${sudo[@]}" lpadmin -p PomekiFails -o printer-error-policy=abort-job
"${sudo[@]}" cupsenable PomekiFails
"${sudo[@]}" cupsaccept PomekiFails
add_queue PomekiHeld
"${sudo[@]}" lpadmin -p PomekiHeld -o job-hold-until-default=indefinite
"${sudo[@]}" cupsenable PomekiHeld
"${sudo[@]}" cupsaccept PomekiHeld
# Jobs left waiting in the stopped and the holding queue by earlier runs are of no use.
"${sudo[@]}" cancel -a PomekiStopped 2>/dev/null || true
"${sudo[@]}" cancel -a PomekiHeld 2>/dev/null || true
