#!/usr/bin/env bash
# Converter throughput and memory: owconvert --to text and --to html on a
# 256 MB prose document against the text limit (ow_text_baseline), strings
# and cat of the same file; text and HTML on 64 MB of each document kind
# against the text limit of the same file; peak memory at 1, 64 and 256 MB.
# Usage: bench/converter.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
big=$(ow_doc prose 256M)
bytes=$(stat -c %s "$big")
cat "$big" > /dev/null  # into the page cache

# mbs BYTES SECONDS: throughput in MB/s (10^6 bytes).
mbs() { ow_div "$1" "$(awk -v s="$2" 'BEGIN { print s * 1e6 }')" 0; }

declare -A seconds
names=(text-limit owconvert-text owconvert-html strings cat)
seconds[text-limit]=$(ow_best_seconds "$runs" "$BIN/ow_text_baseline" "$big")
seconds[owconvert-text]=$(ow_best_seconds "$runs" "$BIN/owconvert" --to text "$big")
seconds[owconvert-html]=$(ow_best_seconds "$runs" "$BIN/owconvert" --to html "$big")
seconds[strings]=$(ow_best_seconds "$runs" strings "$big")
seconds[cat]=$(ow_best_seconds "$runs" cat "$big")

{
  ow_machine
  echo
  echo "Converter throughput, 256 MB prose document (best of $runs, output to /dev/null)"
  echo
  echo "| command | seconds | MB/s | vs text limit |"
  echo "|---|---:|---:|---:|"
  for name in "${names[@]}"; do
    s=${seconds[$name]}
    echo "| $name | $s | $(mbs "$bytes" "$s") |" \
         "$(ow_div "${seconds[text-limit]}" "$s") |"
  done
  echo
  echo "By document kind, 64 MB (MB/s; best of $runs)"
  echo
  echo "| document | text limit | owconvert --to text | vs text limit | owconvert --to html | vs text limit |"
  echo "|---|---:|---:|---:|---:|---:|"
  for kind in "${OW_DOC_KINDS[@]}"; do
    doc=$(ow_doc "$kind" 64M)
    size=$(stat -c %s "$doc")
    cat "$doc" > /dev/null
    limit=$(ow_best_seconds "$runs" "$BIN/ow_text_baseline" "$doc")
    text=$(ow_best_seconds "$runs" "$BIN/owconvert" --to text "$doc")
    html=$(ow_best_seconds "$runs" "$BIN/owconvert" --to html "$doc")
    echo "| $kind | $(mbs "$size" "$limit") | $(mbs "$size" "$text") |" \
         "$(ow_div "$limit" "$text") | $(mbs "$size" "$html") | $(ow_div "$limit" "$html") |"
  done
  echo
  echo "Peak resident memory (MB)"
  echo
  echo "| document | owconvert --to text | owconvert --to html | text limit |"
  echo "|---|---:|---:|---:|"
  for size in 1M 64M 256M; do
    doc=$(ow_doc prose "$size")
    echo "| prose $size | $(ow_peak_mb "$BIN/owconvert" --to text "$doc") |" \
         "$(ow_peak_mb "$BIN/owconvert" --to html "$doc") |" \
         "$(ow_peak_mb "$BIN/ow_text_baseline" "$doc") |"
  done
} | tee "$RESULTS/converter.md"
