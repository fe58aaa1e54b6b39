#!/usr/bin/env bash
# make run: starts 1989TALY in this terminal on the demo machine folder. The first run makes
# the demo (tools/make_demo.sh); later runs keep what the user did and only bring the program
# files of the program directory up to date with the build.
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
machine=$2
# A relative folder is taken from here: the runs below change directory.
mkdir -p "$machine"
machine=$(cd "$machine" && pwd)
programs=(1989TALY AMENDRUN ROSTERLS SETUP CONVERT BATCHRUN QTRBOOKS BACK)

if [ ! -f "$machine/C/PAY89/DRIVE.FL" ]; then
  "$(dirname "$0")/make_demo.sh" "$bin_dir" "$machine"
fi
for p in "${programs[@]}"; do
  install -m 0755 "$bin_dir/$p" "$machine/C/PAY89/$p"
done

export KORVALDEN_MACHINE="$machine"
# A payroll for the tax year 1989 wants a 1989 date: today's month and day in 1989, the time
# of day running on, unless the date is set already.
if [ -z "${KORVALDEN_DATE:-}" ]; then
  today=$(date +%m-%d)
  [ "$today" = "02-29" ] && today=02-28
  export KORVALDEN_DATE="$today-1989"
fi
unset KORVALDEN_CONSOLE KORVALDEN_BLOCK
cd "$machine/C/PAY89"
exec ./1989TALY
