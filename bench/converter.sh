#!/usr/bin/env bash
# Converter throughput, output size and memory: owconvert --to text, html
# and markdown on every document (the writer's kinds and the independent
# generator's shapes) at each size, against the text limit
# (ow_text_baseline) on the same file, with each output's size against the
# text's and the peak memory of all; at the largest size also strings and
# cat on the prose documents.
# Usage: bench/converter.sh [BUILD_DIR]   (default: build/release)
# OW_BENCH_SIZES (default "1M 64M 256M") chooses the sizes, OW_BENCH_DOCS
# the documents (bench-lib.sh), OW_BENCH_RUNS (default 5) the number of runs
# each time is the best of.
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
read -ra sizes <<< "${OW_BENCH_SIZES:-1M 64M 256M}"
largest=${sizes[-1]}

# mbs BYTES SECONDS: throughput in MB/s (10^6 bytes).
mbs() { ow_div "$1" "$(awk -v s="$2" 'BEGIN { print s * 1e6 }')" 0; }

# best COMMAND...: the best of $runs wall times.
best() { ow_best_seconds "$runs" "$@"; }

# The formats measured beside the text limit.
formats=(text html markdown)

{
  ow_machine
  echo
  echo "Converter throughput, $largest prose documents (best of $runs, output to /dev/null)"
  echo
  echo "| document | command | seconds | MB/s | vs text limit |"
  echo "|---|---|---:|---:|---:|"
  for name in "${OW_DOCS[@]}"; do
    [[ $name == *prose ]] || continue
    doc=$(ow_doc "$name" "$largest")
    bytes=$(stat -c %s "$doc")
    cat "$doc" > /dev/null  # into the page cache
    limit=$(best "$BIN/ow_text_baseline" "$doc")
    for command in text-limit "${formats[@]/#/owconvert-}" strings cat; do
      case $command in
        text-limit) s=$limit ;;
        owconvert-*) s=$(best "$BIN/owconvert" --to "${command#owconvert-}" "$doc") ;;
        *) s=$(best "$command" "$doc") ;;
      esac
      echo "| $name | $command | $s | $(mbs "$bytes" "$s") | $(ow_div "$limit" "$s") |"
    done
  done
  for size in "${sizes[@]}"; do
    echo
    echo "By document, $size: MB/s (best of $runs) and against the text limit, each" \
         "output's size over the text's, peak resident memory (MB)"
    echo
    header="| document | text limit |"
    rule="|---|---:|"
    for format in "${formats[@]}"; do
      header+=" --to $format | vs text limit |"
      rule+="---:|---:|"
    done
    for format in "${formats[@]:1}"; do
      header+=" $format size / text size |"
      rule+="---:|"
    done
    header+=" peak: text limit |"
    rule+="---:|"
    for format in "${formats[@]}"; do
      header+=" peak: --to $format |"
      rule+="---:|"
    done
    echo "$header"
    echo "$rule"
    for name in "${OW_DOCS[@]}"; do
      doc=$(ow_doc "$name" "$size")
      bytes=$(stat -c %s "$doc")
      cat "$doc" > /dev/null
      limit=$(best "$BIN/ow_text_baseline" "$doc")
      row="| $name | $(mbs "$bytes" "$limit") |"
      sizes_row="" peaks_row=""
      for format in "${formats[@]}"; do
        s=$(best "$BIN/owconvert" --to "$format" "$doc")
        row+=" $(mbs "$bytes" "$s") | $(ow_div "$limit" "$s") |"
        output_bytes=$(ow_output_bytes "$BIN/owconvert" --to "$format" "$doc")
        if [[ $format == text ]]; then
          text_bytes=$output_bytes
        else
          sizes_row+=" $(ow_div "$output_bytes" "$text_bytes" 1) |"
        fi
        peaks_row+=" $(ow_peak_mb "$BIN/owconvert" --to "$format" "$doc") |"
      done
      echo "$row$sizes_row $(ow_peak_mb "$BIN/ow_text_baseline" "$doc") |$peaks_row"
    done
  done
} | tee "$RESULTS/converter.md"
