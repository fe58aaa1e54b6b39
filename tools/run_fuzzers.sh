#!/usr/bin/env bash
# Runs every fuzz target in a folder for a few seconds, all at once (one process each); a crash
# in any fails the run and shows that target's log. A target starts from its seeds in
# tests/fuzz/corpus/<target>/, read only; what it finds goes to a temporary folder, removed after.
# Each runs in that folder and is given both corpus folders by relative paths, as one would type
# them: a target that changed the current directory would lose its corpus and fail here.
#
# usage: run_fuzzers.sh FUZZ_BIN_DIR [SECONDS]
set -euo pipefail
dir=$(cd "$1" && pwd)
seconds=${2:-20}
seeds_root=$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus
shopt -s nullglob

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

names=()
pids=()
for target in "$dir"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir "$scratch/$name"
  # libFuzzer writes new inputs into the first folder only, so the seeds stay as they are.
  dirs=("$name")
  [ -d "$seeds_root/$name" ] && dirs+=("$(realpath --relative-to="$scratch" "$seeds_root/$name")")
  echo "fuzzing $name for ${seconds}s"
  (cd "$scratch" && exec "$target" -max_total_time="$seconds" -print_final_stats=0 \
    -artifact_prefix="$name-" "${dirs[@]}") >"$scratch/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
if [ ${#pids[@]} -eq 0 ]; then
  echo "run_fuzzers: no fuzz targets in $dir" >&2
  exit 1
fi

status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    name=${names[$i]}
    echo "fuzz target $name failed:"
    tail -40 "$scratch/$name.log"
    for crash in "$scratch/$name"-*; do
      echo "input that failed ($(basename "$crash")):"
      od -An -c "$crash" | head -20
    done
    status=1
  fi
done
exit $status
