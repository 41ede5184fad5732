#!/usr/bin/env bash
# Converter speed, output size and memory: owconvert in every format of
# OW_BENCH_FORMATS on every document (the writer's kinds and the independent
# generator's shapes) at each size, against the text limit (ow_text_baseline)
# on the same file. Each speed is the median of OW_BENCH_RUNS pairs, the
# limit and the converter run in turn (A B A B ...), whole processes pinned
# to one processor (OW_BENCH_CPU, bench-lib.sh): the limit's time over the
# converter's. Beside the speeds, each output's size over --to text's and the
# peak memory of every process; at the largest size also strings and cat on
# the prose documents.
# Usage: bench/converter.sh [BUILD_DIR]   (default: build/release)
# OW_BENCH_SIZES (default "1M 64M 256M") chooses the sizes, OW_BENCH_DOCS
# the documents (bench-lib.sh), OW_BENCH_FORMATS (default "text html json markdown")
# the formats, OW_BENCH_RUNS (default 5) the number of pairs.
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
read -ra sizes <<< "${OW_BENCH_SIZES:-1M 64M 256M}"
read -ra formats <<< "${OW_BENCH_FORMATS:-text html json markdown}"
largest=${sizes[-1]}
limit=("$BIN/ow_text_baseline")

# mbs BYTES SECONDS: throughput in MB/s (10^6 bytes).
mbs() { ow_div "$1" "$(awk -v s="$2" 'BEGIN { print s * 1e6 }')" 0; }

# against_limit DOC COMMAND...: "speed limit_seconds command_seconds" of the
# command on DOC against the text limit on DOC.
against_limit() {
  local doc=$1
  shift
  ow_paired "$runs" "${limit[@]}" "$doc" -- "$@" "$doc"
}

# row CELL...: one table row.
row() {
  local line='|' cell
  for cell in "$@"; do line+=" $cell |"; done
  echo "$line"
}

{
  ow_machine
  echo "Timed runs pinned to processor ${OW_BENCH_CPU:-(none)}; each speed is the" \
       "text limit's time over the command's, the median of $runs pairs run in turn."
  echo
  echo "Reference points, $largest prose documents"
  echo
  echo "| document | command | seconds | MB/s | vs text limit |"
  echo "|---|---|---:|---:|---:|"
  for name in "${OW_DOCS[@]}"; do
    [[ $name == *prose ]] || continue
    doc=$(ow_doc "$name" "$largest")
    bytes=$(stat -L -c %s "$doc")
    cat "$doc" > /dev/null  # into the page cache
    rows=()
    for command in strings cat; do
      read -r speed limit_s s <<< "$(against_limit "$doc" "$command")"
      rows+=("$(row "$name" "$command" "$s" "$(mbs "$bytes" "$s")" "$(ow_div "$speed" 1)")")
    done
    row "$name" "text limit" "$limit_s" "$(mbs "$bytes" "$limit_s")" 1.00
    printf '%s\n' "${rows[@]}"
  done
  for size in "${sizes[@]}"; do
    speed_header=(document "text limit MB/s")
    size_header=(document)
    peak_header=(document "text limit")
    for format in "${formats[@]}"; do
      speed_header+=("--to $format")
      [[ $format == text ]] || size_header+=("$format / text")
      peak_header+=("--to $format")
    done
    align() { printf '|---'; printf -- '|---:%.0s' $(seq 2 "$1"); echo '|'; }
    speed_rows=() size_rows=() peak_rows=()
    for name in "${OW_DOCS[@]}"; do
      doc=$(ow_doc "$name" "$size")
      bytes=$(stat -L -c %s "$doc")
      cat "$doc" > /dev/null
      speeds=() limit_times=()
      output_sizes=()
      peaks=("$(ow_peak_mb "${limit[@]}" "$doc")")
      text_bytes=$(ow_output_bytes "$BIN/owconvert" --to text "$doc")
      for format in "${formats[@]}"; do
        read -r speed limit_s _ <<< "$(against_limit "$doc" "$BIN/owconvert" --to "$format")"
        speeds+=("$(ow_div "$speed" 1)")
        limit_times+=("$limit_s")
        if [[ $format != text ]]; then
          output_sizes+=("$(ow_div "$(ow_output_bytes "$BIN/owconvert" --to "$format" "$doc")" \
                            "$text_bytes" 2)")
        fi
        peaks+=("$(ow_peak_mb "$BIN/owconvert" --to "$format" "$doc")")
      done
      speed_rows+=("$(row "$name" "$(mbs "$bytes" "$(ow_median "${limit_times[@]}")")" \
                      "${speeds[@]}")")
      size_rows+=("$(row "$name" "${output_sizes[@]}")")
      peak_rows+=("$(row "$name" "${peaks[@]}")")
    done
    echo
    echo "$size: speed against the text limit"
    echo
    row "${speed_header[@]}"
    align "${#speed_header[@]}"
    printf '%s\n' "${speed_rows[@]}"
    if [[ ${#size_header[@]} -gt 1 ]]; then
      echo
      echo "$size: output size over --to text's"
      echo
      row "${size_header[@]}"
      align "${#size_header[@]}"
      printf '%s\n' "${size_rows[@]}"
    fi
    echo
    echo "$size: peak resident memory (MB)"
    echo
    row "${peak_header[@]}"
    align "${#peak_header[@]}"
    printf '%s\n' "${peak_rows[@]}"
  done
} | tee "$RESULTS/converter.md"
