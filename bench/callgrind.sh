#!/usr/bin/env bash
# Instructions per input byte, counted by callgrind: one decode of a 1 MB
# document through the module (do-nothing routines; the routines' and the
# host Read's instructions included) and one pass of the limit loop and of
# the reporting limit over the same bytes, for every document (the writer's
# kinds and the independent shapes; OW_BENCH_DOCS chooses); with the
# routine calls each made, the module's host Read calls per buffer and heap
# allocations per document.
# Usage: bench/callgrind.sh [BUILD_DIR] [BUFFER_KB]   (default: build/release, 2)
# OW_BENCH_CALLGRIND_SIZE (default 1M) chooses the documents' size.
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"
kb=${2:-2}
size=${OW_BENCH_CALLGRIND_SIZE:-1M}

profile=$(mktemp)
trap 'rm -f "$profile"' EXIT

# instructions MODE FILE: what callgrind collected inside ow_bench_decode_*;
# the profile stays in $profile.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$profile" --collect-atstart=no \
    --toggle-collect='ow_bench_decode_*' "$BIN/ow_decode_once" "$1" "$2" "$kb" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# routine_calls: calls of the do-nothing host routines in $profile.
routine_calls() {
  awk '/^c?fn=/ { id = $1; sub(/^c?fn=/, "", id); if (NF > 1) name[id] = $0 }
       /^cfn=/ { callee = name[id] }
       /^calls=/ && callee ~ /owbench::(\(anonymous namespace\)::)?Null/ {
         split($1, c, "="); total += c[2] }
       END { print total + 0 }' "$profile"
}

per_100_bytes() { ow_div "$(($1 * 100))" "$bytes" 1; }

{
  ow_machine
  echo
  echo "Instructions per input byte (callgrind), $size documents, read buffer $kb KB"
  echo
  echo "| document | module | limit loop | module / limit | reporting limit | module / reporting | routine calls per 100 bytes, module / limit / reporting | host reads per buffer | heap allocations per document (instance, reader, buffer) |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
  for name in "${OW_DOCS[@]}"; do
    doc=$(ow_doc "$name" "$size")
    bytes=$(stat -L -c %s "$doc")
    module=$(instructions module "$doc")
    module_calls=$(routine_calls)
    limit=$(instructions limit "$doc")
    limit_calls=$(routine_calls)
    reporting=$(instructions reporting "$doc")
    reporting_calls=$(routine_calls)
    counts=$("$BIN/ow_decode_once" counts "$doc" "$kb")
    value() { sed -n "s/^$1=//p" <<< "$counts"; }
    echo "| $name | $(ow_div "$module" "$bytes") | $(ow_div "$limit" "$bytes") |" \
         "$(ow_div "$module" "$limit") | $(ow_div "$reporting" "$bytes") |" \
         "$(ow_div "$module" "$reporting") |" \
         "$(per_100_bytes "$module_calls") / $(per_100_bytes "$limit_calls") /" \
         "$(per_100_bytes "$reporting_calls") |" \
         "$(ow_div "$(value host_reads)" "$(value buffers)") |" \
         "$(value allocations_per_document) |"
  done
} | tee "$RESULTS/callgrind.md"
