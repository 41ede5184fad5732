#!/usr/bin/env bash
# ODF output: owconvert --to odt and --to fodt on every document (the
# writer's kinds and the independent generator's shapes) at each size,
# beside the text limit (ow_text_baseline) on the same file in the same run,
# with the peak resident memory of each and the ODT's per MB of input.
# libodfgen holds the whole document until its end, so memory grows with
# the document: a size whose estimate (the peak at the size before, scaled)
# passes OW_ODF_MAX_MB (default 10000) is not run, and the table says so.
# Usage: bench/odf.sh [BUILD_DIR]   (default: build/release)
# OW_BENCH_SIZES (default "1M 64M 256M") chooses the sizes, OW_BENCH_DOCS
# the documents (bench-lib.sh); the text limit is the best of OW_BENCH_RUNS
# (default 5) runs, the ODF outputs of OW_ODF_RUNS (default 1): they take
# a hundred times longer.
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
odf_runs=${OW_ODF_RUNS:-1}
max_mb=${OW_ODF_MAX_MB:-10000}
read -ra sizes <<< "${OW_BENCH_SIZES:-1M 64M 256M}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# mbs BYTES SECONDS [DIGITS]: throughput in MB/s (10^6 bytes).
mbs() { ow_div "$1" "$(awk -v s="$2" 'BEGIN { print s * 1e6 }')" "${3:-0}"; }

# measure FORMAT DOC: "SECONDS PEAK_MB" of owconvert --to FORMAT, the best
# time of $odf_runs runs and the largest peak, written to a file (as a user
# would), not to a pipe.
measure() {
  local best='' peak=0 i stats
  stats=$(mktemp)
  for ((i = 0; i < odf_runs; ++i)); do
    /usr/bin/time -f '%e %M' -o "$stats" "$BIN/owconvert" --to "$1" -q -o "$out/doc.$1" "$2"
    read -r seconds kb < "$stats"
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
    ((kb > peak)) && peak=$kb
  done
  rm -f "$stats" "$out/doc.$1"
  echo "$best $(awk -v kb="$peak" 'BEGIN { printf "%.1f", kb / 1024 }')"
}

# bytes SIZE: the size in bytes (SIZE as 1M, 64M, ...).
bytes() { numfmt --from=iec "$1"; }

declare -A last_peak  # document: the ODT's peak at the size before, MB
declare -A last_bytes
{
  ow_machine
  for size in "${sizes[@]}"; do
    echo
    echo "ODF output, $size: MB/s (text limit best of $runs, ODF best of $odf_runs)," \
         "peak resident memory (MB) and the ODT's per MB of input"
    echo
    echo "| document | text limit | --to odt | vs text limit | --to fodt | vs text limit |" \
         "peak: text limit | peak: --to odt | odt MB per input MB | peak: --to fodt |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for name in "${OW_DOCS[@]}"; do
      if [[ -n ${last_peak[$name]:-} ]]; then
        estimate=$(awk -v p="${last_peak[$name]}" -v a="${last_bytes[$name]}" \
                       -v b="$(bytes "$size")" 'BEGIN { printf "%.0f", p * b / a }')
        if ((estimate > max_mb)); then
          echo "| $name | not run: about $estimate MB, over OW_ODF_MAX_MB=$max_mb |||||||||"
          continue
        fi
      fi
      doc=$(ow_doc "$name" "$size")
      input=$(stat -L -c %s "$doc")
      cat "$doc" > /dev/null  # into the page cache
      limit=$(ow_best_seconds "$runs" "$BIN/ow_text_baseline" "$doc")
      read -r odt odt_peak <<< "$(measure odt "$doc")"
      read -r fodt fodt_peak <<< "$(measure fodt "$doc")"
      last_peak[$name]=$odt_peak
      last_bytes[$name]=$input
      echo "| $name | $(mbs "$input" "$limit") | $(mbs "$input" "$odt" 1) |" \
           "$(ow_div "$limit" "$odt" 3) | $(mbs "$input" "$fodt" 1) | $(ow_div "$limit" "$fodt" 3) |" \
           "$(ow_peak_mb "$BIN/ow_text_baseline" "$doc") | $odt_peak |" \
           "$(ow_div "$odt_peak" "$(awk -v b="$input" 'BEGIN { print b / 1048576 }')" 1) |" \
           "$fodt_peak |"
    done
  done
} | tee "$RESULTS/odf.md"
