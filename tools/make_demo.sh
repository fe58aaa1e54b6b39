#!/usr/bin/env bash
# Makes the demo machine folder: an installation in C:\PAY89 (programs, data, DRIVE.FL).
set -euo pipefail
bin_dir=$1
machine=$2
mkdir -p "$machine/C/PAY89"
for p in 1989TALY AMENDRUN ROSTERLS SETUP CONVERT BATCHRUN QTRBOOKS; do
  install -m 0755 "$bin_dir/$p" "$machine/C/PAY89/$p"
done
printf 'C:\\PAY89\\\r\nC:\\PAY89\\\r\nCOL\r\nLPT1:\r\nLPT2:\r\nSINGLE-COMPANY VERSION 1.01F\r\n\r\n' \
  > "$machine/C/PAY89/DRIVE.FL"
