#!/usr/bin/env bash
# Runs every fuzz target in a folder for a few seconds each; a crash fails the run.
set -euo pipefail
dir=$1
seconds=${2:-20}
shopt -s nullglob
status=0
for target in "$dir"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    echo "fuzz target $name failed:"; tail -40 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
