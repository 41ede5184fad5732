#!/usr/bin/env bash
# Instructions per input byte of whole processes, counted by callgrind: the
# text limit (ow_text_baseline) and owconvert in every format of
# OW_BENCH_FORMATS (default "text html json markdown") on every document,
# process start included. Counts do not move with the machine's load as times do.
# Usage: bench/converter_instructions.sh [BUILD_DIR]   (default: build/release)
# OW_BENCH_CONVERTER_SIZE (default 4M) chooses the documents' size,
# OW_BENCH_DOCS the documents (bench-lib.sh).
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"
size=${OW_BENCH_CONVERTER_SIZE:-4M}
read -ra formats <<< "${OW_BENCH_FORMATS:-text html json markdown}"

# instructions COMMAND...: what callgrind counts for the whole command.
instructions() {
  local count
  count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p') || ow_fail "$*"
  [[ -n $count ]] || ow_fail "$*"
  echo "${count:-0}"
}

{
  ow_machine
  echo
  echo "Instructions per input byte (callgrind, whole processes), $size documents"
  echo
  header="| document | text limit |"
  rule="|---|---:|"
  for format in "${formats[@]}"; do
    header+=" --to $format | vs text limit |"
    rule+="---:|---:|"
  done
  echo "$header"
  echo "$rule"
  for name in "${OW_DOCS[@]}"; do
    doc=$(ow_doc "$name" "$size")
    bytes=$(stat -L -c %s "$doc")
    limit=$(instructions "$BIN/ow_text_baseline" "$doc")
    row="| $name | $(ow_div "$limit" "$bytes") |"
    for format in "${formats[@]}"; do
      count=$(instructions "$BIN/owconvert" --to "$format" "$doc")
      row+=" $(ow_div "$count" "$bytes") | $(ow_div "$limit" "$count") |"
    done
    echo "$row"
  done
} | tee "$RESULTS/converter_instructions.md"
