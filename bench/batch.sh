#!/usr/bin/env bash
# Batch scaling: owconvert --to text over 1,000 documents of 100 KB (the
# writer's kinds and the independent shapes in turn, each with its own seed)
# with --jobs 1, 2, 4, 8 and the number of processors; speed-up against one
# job. Beside each, the machine's
# own scaling for the same work: as many separate owconvert processes, each
# converting its share of the documents with one job. Threads in one
# process cannot scale better than that.
# Usage: bench/batch.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
count=${OW_BENCH_BATCH_DOCS:-1000}
# One set of documents for each count and list of documents.
docs=$DATA/batch-$count-$(ow_docs_key)
ow_batch_docs "$docs" "$count"
# Outputs go to a memory file system where there is one, so that the figures
# show the converter rather than the disk's fsync; OW_BENCH_OUT chooses.
out=$(mktemp -d -p "${OW_BENCH_OUT:-$([[ -d /dev/shm ]] && echo /dev/shm || echo /tmp)}")
shards=$(mktemp -d)
trap 'rm -rf "$out" "$shards"' EXIT
cat "$docs"/*.ow > /dev/null  # into the page cache

# make_shards N: N directories under $shards/N, linking the documents in turn.
make_shards() {
  local n=$1 i=0 doc
  for ((k = 0; k < n; ++k)); do mkdir -p "$shards/$n/$k"; done
  for doc in "$docs"/*.ow; do
    ln -s "$doc" "$shards/$n/$((i % n))/"
    i=$((i + 1))
  done
}

# One process with N jobs, and N processes with one job each.
threads() { "$BIN/owconvert" --to text -q --jobs "$1" --out-dir "$out" -r "$docs"; }
processes() {
  local k pids=()
  for ((k = 0; k < $1; ++k)); do
    "$BIN/owconvert" --to text -q --jobs 1 --out-dir "$out/$k" -r "$shards/$1/$k" &
    pids+=($!)
  done
  wait "${pids[@]}"
}

# clear_out: removes the previous run's outputs, before the clock starts.
clear_out() { rm -rf "${out:?}"/*; }

# per_job SECONDS N: the speed-up over one job, divided by N.
per_job() { awk -v one="$one" -v s="$1" -v n="$2" 'BEGIN { printf "%.2f", one / s / n }'; }

n=$(nproc)
jobs_list=(1 2 4 8)
[[ $n -gt 8 ]] && jobs_list+=("$n")
{
  ow_machine
  echo
  echo "Batch: $count documents of 100 KB, owconvert --to text --out-dir $(dirname "$out")" \
       "(best of $runs)"
  echo
  echo "| jobs | seconds | documents/s | speed-up / jobs | N processes: seconds | their speed-up / N | processes' time ÷ jobs' time |"
  echo "|---:|---:|---:|---:|---:|---:|---:|"
  one=''
  for jobs in "${jobs_list[@]}"; do
    make_shards "$jobs"
    s=$(ow_best_seconds --before clear_out "$runs" threads "$jobs")
    p=$(ow_best_seconds --before clear_out "$runs" processes "$jobs")
    [[ -n $one ]] || one=$s
    echo "| $jobs | $s | $(ow_div "$count" "$s" 0) | $(per_job "$s" "$jobs") |" \
         "$p | $(per_job "$p" "$jobs") | $(ow_div "$p" "$s") |"
  done
} | tee "$RESULTS/batch.md"
