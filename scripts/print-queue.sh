#!/usr/bin/env bash
# Sets up the CUPS queue the printing tests print through: a cups-pdf printer
# "brenk_test_pdf" that writes every job as a PDF into /var/spool/brenk-cups-pdf.
# Starts cupsd when it is not running. Needs root (or sudo); where CUPS cannot
# run it says so and leaves things as they are, and the printing tests skip.
set -uo pipefail

queue=brenk_test_pdf
out=/var/spool/brenk-cups-pdf
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then SUDO="sudo -n"; else
    echo "print-queue: not root and no sudo: the printing tests will be skipped" >&2
    exit 0
  fi
fi

# lpstat -r answers 0 whether or not the scheduler runs: only its words tell.
scheduler_runs() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! scheduler_runs; then
  $SUDO cupsd || { echo "print-queue: cupsd does not start: the printing tests will be skipped" >&2; exit 0; }
  for _ in $(seq 1 50); do
    scheduler_runs && break
    sleep 0.2
  done
fi
if ! scheduler_runs; then
  echo "print-queue: the CUPS scheduler is not running: the printing tests will be skipped" >&2
  exit 0
fi

# cups-pdf reads the settings of a queue whose device is cups-pdf:/NAME from cups-pdf-NAME.conf.
$SUDO mkdir -p "$out"
$SUDO chmod 0777 "$out"
# Jobs of earlier runs are of no more use.
$SUDO find "$out" -name "*.pdf" -mmin +60 -delete 2>/dev/null || true
printf 'Out %s\nAnonDirName %s\nLabel 1\nTitlePref 1\n' "$out" "$out" \
  | $SUDO tee /etc/cups/cups-pdf-brenk.conf >/dev/null
# A scheduler that has just started may refuse the first requests for a moment.
made=0
for _ in 1 2 3 4 5; do
  if lpstat -v "$queue" >/dev/null 2>&1 \
     || $SUDO lpadmin -p "$queue" -E -v cups-pdf:/brenk -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
          -o PageSize=A4 -o printer-error-policy=abort-job 2>/dev/null; then
    made=1
    break
  fi
  sleep 1
done
if [ "$made" -ne 1 ]; then
  echo "print-queue: the queue $queue cannot be made: the printing tests will be skipped" >&2
  exit 0
fi
$SUDO cupsenable "$queue" 2>/dev/null || true
$SUDO cupsaccept "$queue" 2>/dev/null || true
echo "print-queue: $queue writes into $out"
