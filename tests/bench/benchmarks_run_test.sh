#!/usr/bin/env bash
# Every benchmark runs: bench/run-all.sh (module decode against the limits,
# instructions per byte, the converter in every format, its instructions,
# ODF, batch, archives, DOCX, DOCX against LibreOffice, the Python package)
# and bench/detection.sh, over what this build holds, once each on
# documents of a few kilobytes. A benchmark that no longer builds fails the
# build; one that no longer runs, or writes no table, fails this test. The
# figures themselves are not checked.
# Usage: benchmarks_run_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export OW_BENCH_WORK=$work OW_BENCH_NO_BUILD=1 OW_BENCH_RUNS=1 OW_BENCH_PROCESSES=1 \
  OW_BENCH_DOCS="prose independent-mixed" OW_BENCH_SIZES=64K OW_BENCH_DECODE_SIZES=64K \
  OW_BENCH_CALLGRIND_SIZE=64K OW_BENCH_CONVERTER_SIZE=64K OW_BENCH_BATCH_DOCS=4 OW_BENCH_ARCHIVE_DOCS=4 \
  OW_BENCH_RANDOM_FILES=20 OW_BENCH_DETECTION_SEEDS=1 OW_BENCH_PYTHON_QUICK=1
# The writer's kinds at 1 MB and the independent documents (0 MB in the
# names) with one buffer size, each timed once.
export OW_BENCH_DECODE_ARGS='--benchmark_filter=/[01]MB/2KB$ --benchmark_min_time=0.001'
export OW_BENCH_DETECTION_ARGS='--benchmark_min_time=0.001'

run() {
  local log=$work/$1.log
  shift
  if ! "$@" > "$log" 2>&1; then
    echo "FAIL: $*"
    tail -n 30 "$log"
    exit 1
  fi
}
run run-all "$source_dir/bench/run-all.sh" "$build"
run detection "$source_dir/bench/detection.sh" "$build" "$source_dir/docs"

status=0
for table in decode.md callgrind.md converter.md converter_instructions.md odf.md batch.md \
    archive.md docx.md docx-libreoffice.md python.md detection.txt; do
  file=$work/bench-results/$table
  # A row of a table with a figure in it; the detection survey writes counts.
  pattern='^|.*[0-9]'
  [[ $table != detection.txt ]] || pattern='[0-9]'
  if ! grep -q "$pattern" "$file" 2>/dev/null; then
    echo "FAIL: $table holds no figures"
    status=1
  fi
done
exit $status
