#!/usr/bin/env bash
# DOCX output against the text limit: owconvert --to docx on every document
# (the writer's kinds and the independent generator's shapes) beside the
# text limit (ow_text_baseline) on the same file, in one run; wall time
# (best of OW_BENCH_RUNS), the processor time of the best run (the deflate
# threads work beside the decoding thread), the package's size, and the
# peak memory at every size (default 1, 64 and 256 MB, OW_BENCH_SIZES).
# Usage: bench/docx.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
read -ra sizes <<< "${OW_BENCH_SIZES:-1M 64M 256M}"

# cpu_seconds COMMAND...: user plus system time of one run.
cpu_seconds() {
  local out
  out=$(mktemp)
  /usr/bin/time -f '%U %S' -o "$out" "$@" > /dev/null
  awk '{ printf "%.2f", $1 + $2 }' "$out"
  rm -f "$out"
}

# mb SECONDS: the document's throughput in MB/s (10^6 bytes).
mb() { ow_div "$bytes" "$(awk -v s="$1" 'BEGIN { print s * 1e6 }')" 0; }

{
  ow_machine
  echo
  echo "DOCX against the text limit (MB/s, best of $runs; output to /dev/null)," \
       "processor seconds of one run, package size, peak resident memory (MB)"
  for size in "${sizes[@]}"; do
    echo
    echo "$size:"
    echo
    echo "| document | text limit MB/s | --to docx MB/s | vs text limit | docx processor s |" \
         "docx size / input | peak: text limit | peak: --to docx |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    for name in "${OW_DOCS[@]}"; do
      doc=$(ow_doc "$name" "$size")
      bytes=$(stat -L -c %s "$doc")
      cat "$doc" > /dev/null  # into the page cache
      limit=$(ow_best_seconds "$runs" "$BIN/ow_text_baseline" "$doc")
      # A package whose body would pass 4 GiB is refused (no ZIP64).
      if ! error=$("$BIN/owconvert" --to docx -o /dev/null "$doc" 2>&1); then
        echo "| $name | $(mb "$limit") |" \
             "${error##*: } | | | | | |"
        continue
      fi
      docx=$(ow_best_seconds "$runs" "$BIN/owconvert" --to docx "$doc")
      echo "| $name | $(mb "$limit") | $(mb "$docx") | $(ow_div "$limit" "$docx") |" \
           "$(cpu_seconds "$BIN/owconvert" --to docx "$doc") |" \
           "$(ow_div "$(ow_output_bytes "$BIN/owconvert" --to docx "$doc")" "$bytes") |" \
           "$(ow_peak_mb "$BIN/ow_text_baseline" "$doc") |" \
           "$(ow_peak_mb "$BIN/owconvert" --to docx "$doc") |"
    done
  done
} | tee "$RESULTS/docx.md"
