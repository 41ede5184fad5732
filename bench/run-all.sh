#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs all of them: module decode
# against the limit loop (do-nothing routines in the executable, then in a
# shared library), instructions per byte, the converter in every format
# against the text limit (times, and instructions of whole processes),
# strings and cat, the ODF output and its memory, DOCX against the text
# limit and against LibreOffice, batch scaling, archives against loose
# files and the Python package, each on the writer's document kinds and the
# independent generator's shapes. The tables go to
# standard output and to BUILD_DIR/bench-results/.
# Usage: bench/run-all.sh [BUILD_DIR]   (default: build/release)
# OW_BENCH_PROCESSES (default 5) runs each decode benchmark in that many
# processes, since each places the libraries anew; the medians make the
# table. OW_BENCH_RUNS (default 5) is the number of runs the scripts take
# the best of (of pairs, for the converter); OW_BENCH_DOCS and OW_BENCH_SIZES choose documents and
# converter sizes (bench-lib.sh, converter.sh). Extra arguments of
# decode_bench (say, --benchmark_filter=...) go in OW_BENCH_DECODE_ARGS, and
# OW_BENCH_DECODE_SIZES (default "1M 64M") chooses the sizes of the
# independent documents it reads.
# OW_BENCH_NO_BUILD=1 runs what BUILD_DIR holds without configuring and
# building it first; the other scripts' variables (OW_BENCH_CALLGRIND_SIZE,
# OW_BENCH_CONVERTER_SIZE, OW_BENCH_BATCH_DOCS, OW_BENCH_ARCHIVE_DOCS, OW_BENCH_WORK) pass through.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
build=${1:-build/release}

if [[ ${OW_BENCH_NO_BUILD:-0} != 1 ]]; then
  cmake --preset release -B "$build" > /dev/null
  cmake --build "$build" --target benchmarks
fi

source "$here/bench-lib.sh"
ow_bench_init "$build"

# decode_bench calls do-nothing routines linked into its executable;
# decode_bench_shared_routines the same routines from a shared library.
# Both make the writer's kinds themselves and read the independent shapes'
# documents, at 1 and 64 MB, from files.
independent=()
read -ra decode_sizes <<< "${OW_BENCH_DECODE_SIZES:-1M 64M}"
for name in "${OW_DOCS[@]}"; do
  [[ $name == independent-* ]] || continue
  for size in "${decode_sizes[@]}"; do independent+=("$name=$(ow_doc "$name" "$size")"); done
done
processes=${OW_BENCH_PROCESSES:-5}
read -ra decode_args <<< "${OW_BENCH_DECODE_ARGS:-}"
for bench in decode_bench decode_bench_shared_routines; do
  rm -f "$RESULTS/$bench".*.json
  for ((run = 1; run <= processes; ++run)); do
    "$BIN/$bench" --benchmark_out="$RESULTS/$bench.$run.json" --benchmark_out_format=json \
      "${decode_args[@]}" "${independent[@]}"
  done
done
{
  ow_machine
  echo
  echo "Module decode through the exported entry points against the limit loop"
  echo
  echo "Routines in the executable (decode_bench):"
  echo
  python3 "$here/decode_table.py" "$RESULTS"/decode_bench.[0-9]*.json
  echo
  echo "Routines in a shared library (decode_bench_shared_routines):"
  echo
  python3 "$here/decode_table.py" "$RESULTS"/decode_bench_shared_routines.[0-9]*.json
} | tee "$RESULTS/decode.md"
echo
"$here/callgrind.sh" "$build"
echo
"$here/converter.sh" "$build"
echo
"$here/converter_instructions.sh" "$build"
echo
"$here/odf.sh" "$build"
echo
"$here/batch.sh" "$build"
echo
"$here/archive.sh" "$build"
echo
"$here/docx.sh" "$build"
echo
"$here/docx_libreoffice.sh" "$build"
echo
"$here/python.sh" "$build"
