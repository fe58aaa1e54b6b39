#!/usr/bin/env bash
# Makes the demo machine folder for `make run` by driving the real programs headless, so the
# demo data is exactly what they write: SETUP installs the system from an A: folder holding the
# programs into C:\PAY89; 1989TALY started there hands over to SETUP for the new company; the
# employees are then added through the master menu. The folder is built aside and moved into
# place only when every run ended as expected, so a failed attempt leaves no half-made demo.
#
# usage: make_demo.sh BIN_DIR MACHINE_DIR
set -euo pipefail
umask 077  # the machine folder holds pay and social security numbers: its owner's only
bin_dir=$(cd "$1" && pwd)
machine=$2
# A relative folder is taken from here: the runs below change directory.
mkdir -p "$machine"
machine=$(cd "$machine" && pwd)
programs=(1989TALY AMENDRUN ROSTERLS SETUP CONVERT BATCHRUN QTRBOOKS BACK)

fail() {
  echo "make_demo: $*" >&2
  exit 1
}

if [ -e "$machine/C/PAY89/DRIVE.FL" ]; then
  fail "$machine already holds an installation (C/PAY89/DRIVE.FL); remove it to make the demo again"
fi
for p in "${programs[@]}"; do
  [ -x "$bin_dir/$p" ] || fail "program $bin_dir/$p is missing; build first"
done

mkdir -p "$machine"
work=$(mktemp -d "$machine/.demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/A" "$work/C"
for p in "${programs[@]}"; do
  install -m 0755 "$bin_dir/$p" "$work/A/$p"
done

# The headless runs see only this machine: no drive mapping or block from the caller's
# environment. The date lies in the tax year.
for v in $(env | sed -n 's/^\(KORVALDEN_[A-Z0-9_]*\)=.*/\1/p'); do unset "$v"; done
export KORVALDEN_MACHINE="$work" KORVALDEN_CONSOLE=headless
export KORVALDEN_SCREEN_LOG="$work/screen.log"
export KORVALDEN_DATE=01-03-1989 KORVALDEN_TIME=09:00:00

# Runs a program headless with a key script in a DOS directory of the machine; fails with the
# last screen shown unless it ended with status 0.
run_headless() {
  local dir=$1 program=$2 script=$3
  local status=0
  : >"$KORVALDEN_SCREEN_LOG"
  (cd "$work/$dir" && printf '%s' "$script" | "./$program" >"$work/output.txt" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "make_demo: $program in $dir ended with status $status; its last screen:" >&2
    awk '/^=== / && $0 != "=== end" {n=NR} {line[NR]=$0}
         END {if (n) for (i = n; i <= n + 25 && i <= NR; i++) print line[i]}' \
      "$KORVALDEN_SCREEN_LOG" >&2 || true
    cat "$work/output.txt" >&2 || true
    exit 1
  fi
}

# --- the employee form ------------------------------------------------------------------
# Widths of the employee form's fields 1 to 55 (index 0 unused).
emp_widths=(0 2 15 10 1 25 20 2 10 9 1 2 7 7 1 1 4 7 7 7 7 8 8 1 3 3 4 15 1 2 2 4 2 2 4 2 2 4
  10 2 2 4 2 2 4 2 2 4 1 1 1 7 7 7 7 4)

# Keys that fill the add screen: arguments FIELD=VALUE. Editing starts on field 2; each field
# up to 55 and then field 1 is visited in turn, a typed one cleared first (Esc) so a default
# does not show through; a value shorter than its field is left with Enter, a full one runs on
# by itself. F7 saves.
employee_keys() {
  local -A typed=()
  local pair keys="" i value
  for pair in "$@"; do typed[${pair%%=*}]=${pair#*=}; done
  for i in $(seq 2 55) 1; do
    if [ -n "${typed[$i]+set}" ]; then
      value=${typed[$i]}
      keys+="<Esc>$value"
      [ "${#value}" -lt "${emp_widths[$i]}" ] && keys+="<Enter>"
    elif [ "$i" -ne 1 ]; then
      keys+="<Enter>"
    fi
  done
  printf '%s<F7>' "$keys"
}

# --- 1. installation: SETUP from A:\ into C:\PAY89 --------------------------------------
# Program drive C, data drive C, the defaults (LPT1: for both printers, colour); a key for the
# second diskette.
run_headless A SETUP "CC<F7><Enter>"
[ -f "$work/C/PAY89/DRIVE.FL" ] || fail "SETUP wrote no C:\\PAY89\\DRIVE.FL"
[ -x "$work/C/PAY89/1989TALY" ] || fail "SETUP did not install the programs into C:\\PAY89"

# --- 2. the company and the employees ---------------------------------------------------
# SETUP's form has no Esc: a deduction description replaces its default by being typed to the
# full 15 characters.
company="<Enter>"  # the title box's key
company+="ROBERT AND ELLEN MARSH<Enter>MARSH HARDWARE<Enter>1200 K STREET<Enter>"
company+="SACRAMENTO, CA 95814<Enter>9165550142W94-1234567<Enter>123-4567-8<Enter>"
company+="<Enter><Enter><Enter><Enter>"  # SUI 3.4 %, training 0.1 %
company+="UNION DUES     401K PLAN      LOAN REPAYMENT UNIFORMS       "
company+="<F7>"

add="<Enter>"  # master menu item 1, "Add a new employee"
employees=""
# Hourly, single, a 401(k) deduction.
employees+=$add$(employee_keys 1=01 2=GARCIA 3=ROSA 4=M "5=418 J STREET" 9=546123987 10=S \
  11=1 12=11.50 16=8017 18=25 23=W 24=916 25=555 26=0191 27=CASHIER 29=03 30=12 31=1961 \
  39=04 40=02 41=1984)
# Salaried, married, with spouse and anniversary dates.
employees+=$add$(employee_keys 1=02 2=MARSH 3=DAVID 4=R "5=77 FAIR OAKS BLVD" 6=CARMICHAEL \
  8=95608 9=561447812 10=M 11=3 12=1250 14=S 16=8810 "27=STORE MANAGER" 29=08 30=30 \
  31=1950 32=05 33=02 34=1952 35=06 36=18 37=1974 38=ELLEN 39=01 40=15 41=1978)
# Hourly, married, rate 2 a union rate with union dues.
employees+=$add$(employee_keys 1=01 2=NGUYEN 3=THANH 9=603221745 10=M 11=2 12=14.25 13=9.00 \
  15=U 16=8017 17=12 "27=YARD FOREMAN" 29=11 30=09 31=1955 39=09 40=06 41=1982)
# Hourly, single, a loan repaid from a declining balance.
employees+=$add$(employee_keys 1=01 2=OKAFOR 3=JAMES 4=T 9=618009342 10=S 11=0 12=10.75 \
  16=8017 19=50 21=400 27=STOCKER 29=02 30=27 31=1967 39=06 40=01 41=1988 42=12 43=01 44=1988)
# A contractor paid on Form 1099: no FICA, no SDI, paid monthly.
employees+=$add$(employee_keys 2=PETERSEN 3=ANNA 9=552817364 10=S 11=0 12=600 14=S 23=M \
  "27=BOOKKEEPER" 28=1 48=N 49=N 39=03 40=01 41=1986)
# Salaried head of household paid biweekly, on automatic checks, with extra federal tax.
employees+=$add$(employee_keys 1=02 2=SILVA 3=MARCO 9=574390128 10=H 11=4 12=980 14=S 20=15 \
  23=B "27=SALES" 50=Y 51=10 39=10 40=10 41=1985)
employee_count=6

run_headless C/PAY89 1989TALY "$company$employees<Ctrl-S>"

# --- 3. what the runs must have left ----------------------------------------------------
data=$work/C/PAY89
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
[ "$(size_of "$data/000001.SET")" -eq 308 ] || fail "no 308-byte company file 000001.SET"
for ext in EMP WRK; do
  [ "$(size_of "$data/000001.$ext")" -eq $((281 * employee_count)) ] ||
    fail "000001.$ext does not hold $employee_count employee records"
done
for ext in YTD BAK; do
  [ "$(size_of "$data/000001.$ext")" -eq $((458 * employee_count)) ] ||
    fail "000001.$ext does not hold $employee_count year-to-date records"
done
counters=$(head -c 12 "$data/000001.KEY")
[ "$counters" = "$(printf ' %-5s %-5s' "$employee_count" "$employee_count")" ] ||
  fail "counters record 1 is '$counters', not $employee_count employees up to number $employee_count"

rm -f "$work/screen.log" "$work/output.txt"
rm -rf "$machine/A" "$machine/C"
mv "$work/A" "$work/C" "$machine/"
echo "make_demo: demo company with $employee_count employees in $machine"
