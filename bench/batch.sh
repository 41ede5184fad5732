#!/usr/bin/env bash
# Batch scaling: owconvert --to text over 1,000 documents of 100 KB (the
# four kinds in turn, each with its own seed) with --jobs 1, 2, 4 and the
# number of processors; speed-up against one job.
# Usage: bench/batch.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-3}
count=${OW_BENCH_BATCH_DOCS:-1000}
kinds=(prose tabs attributes rulers)
docs=$DATA/batch-$count
if [[ ! -f $docs/.complete ]]; then
  rm -rf "$docs"
  mkdir -p "$docs"
  for ((i = 0; i < count; ++i)); do
    "$BIN/ow_bench_document" "${kinds[i % 4]}" 100K "$docs/doc-$i.ow" $((i + 1))
  done
  touch "$docs/.complete"
fi
# Outputs go to a memory file system where there is one, so that the figures
# show the converter rather than the disk's fsync; OW_BENCH_OUT chooses.
out=$(mktemp -d -p "${OW_BENCH_OUT:-$([[ -d /dev/shm ]] && echo /dev/shm || echo /tmp)}")
trap 'rm -rf "$out"' EXIT
cat "$docs"/*.ow > /dev/null  # into the page cache

# The best wall time of $runs conversions with $1 jobs; the outputs of the
# previous run are removed before the clock starts.
best_convert_seconds() {
  local best='' i start end
  for ((i = 0; i < runs; ++i)); do
    rm -rf "${out:?}"/*
    start=$(date +%s%N)
    "$BIN/owconvert" --to text -q --jobs "$1" --out-dir "$out" -r "$docs"
    end=$(date +%s%N)
    if [[ -z $best || $((end - start)) -lt $best ]]; then best=$((end - start)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

n=$(nproc)
jobs_list=(1 2 4 8)
[[ $n -gt 4 ]] && jobs_list+=("$n")
{
  ow_machine
  echo
  echo "Batch: $count documents of 100 KB, owconvert --to text --out-dir $(dirname "$out")" \
       "(best of $runs)"
  echo
  echo "| jobs | seconds | documents/s | speed-up | speed-up / jobs |"
  echo "|---:|---:|---:|---:|---:|"
  one=''
  for jobs in "${jobs_list[@]}"; do
    s=$(best_convert_seconds "$jobs")
    [[ -n $one ]] || one=$s
    speedup=$(ow_div "$one" "$s")
    echo "| $jobs | $s | $(ow_div "$count" "$s" 0) | $speedup | $(ow_div "$speedup" "$jobs") |"
  done
} | tee "$RESULTS/batch.md"
