#!/usr/bin/env bash
# make run: starts 1989TALY in this terminal on the demo machine folder. The first run makes
# the demo (tools/make_demo.sh); later runs keep what the user did and only bring the program
# files of the program directory up to date with the build.
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
machine=$2
programs=(1989TALY AMENDRUN ROSTERLS SETUP CONVERT BATCHRUN QTRBOOKS)

if [ ! -f "$machine/C/PAY89/DRIVE.FL" ]; then
  "$(dirname "$0")/make_demo.sh" "$bin_dir" "$machine"
fi
for p in "${programs[@]}"; do
  install -m 0755 "$bin_dir/$p" "$machine/C/PAY89/$p"
done

export KORVALDEN_MACHINE="$machine"
unset KORVALDEN_CONSOLE KORVALDEN_BLOCK
cd "$machine/C/PAY89"
exec ./1989TALY
