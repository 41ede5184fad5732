#!/usr/bin/env bash
# The Python package's figures (bench/python_bench.py): Document.text of a
# 64 MB document against owconvert --to text, 10,000 documents of 4 KB in
# one process on one processor, 400 documents of 256 KB on 1 to 4 threads,
# and owreader.dask on 1 and 4 local workers over 2,000 documents of 100 KB.
# Runs Debian's interpreter with the build tree's package.
# Usage: bench/python.sh [BUILD_DIR] [MEASURE...]   (default: build/release;
# measures: text small threads dask). OW_BENCH_RUNS (default 5) is the
# number of runs each figure is the best of; OW_BENCH_PYTHON_QUICK=1 takes a
# few small documents for each measure (python_bench.py --quick).
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
build=${1:-build/release}
shift || true
cmake --build "$build" --target owreader_native ow_bench_document owconvert > /dev/null
ow_bench_init "$build"
python=${OW_PYTHON:-/usr/bin/python3}
quick=()
[[ ${OW_BENCH_PYTHON_QUICK:-0} != 1 ]] || quick=(--quick)

{
  ow_machine
  echo
  PYTHONPATH="$build/python" "$python" "$OW_BENCH_HERE/python_bench.py" --bin "$BIN" \
    --data "$DATA" --runs "${OW_BENCH_RUNS:-5}" \
    "${quick[@]}" "$@"
} | tee "$RESULTS/python.md"
