#!/usr/bin/env bash
# The detection survey (docs/detection.md): 10,000 random files, the regular
# files of 1 KiB to 10 MiB under the given directories, the writer's
# generated documents and the independent generator's, whole and cut; then
# the detection benchmark. The counts go to standard output and to
# BUILD_DIR/bench-results/detection.txt. Extra arguments of detection_bench
# go in OW_BENCH_DETECTION_ARGS.
# Usage: bench/detection.sh [BUILD_DIR [DIR...]]
#        (default: build/release, /usr/share /usr/lib)
# OW_BENCH_NO_BUILD=1 runs what BUILD_DIR holds without building it first;
# OW_BENCH_RANDOM_FILES (default 10000) is the number of random files,
# OW_BENCH_DETECTION_SEEDS (default 10) that of the independent documents
# of each shape and size, OW_BENCH_WORK (bench-lib.sh) where the documents
# and results go.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
build=${1:-build/release}
shift $(($# > 0 ? 1 : 0))
dirs=("$@")
[[ ${#dirs[@]} -gt 0 ]] || dirs=(/usr/share /usr/lib)

if [[ ${OW_BENCH_NO_BUILD:-0} != 1 ]]; then
  cmake --preset release -B "$build" > /dev/null
  cmake --build "$build" --target ow_detection_survey detection_bench
fi
work=${OW_BENCH_WORK:-$build}
mkdir -p "$work/bench-results"
survey=$build/bin/ow_detection_survey
read -ra detection_args <<< "${OW_BENCH_DETECTION_ARGS:-}"

# The independent generator's shapes, 1,537 bytes (an empty body) to 1 MiB.
independent=$work/bench-data/detection-independent
rm -rf "$independent"
mkdir -p "$independent"
for shape in prose tabs attributes mixed; do
  for size in 1537 2000 5000 100000 1M; do
    for ((seed = 1; seed <= ${OW_BENCH_DETECTION_SEEDS:-10}; ++seed)); do
      python3 "$here/independent_documents.py" --shape "$shape" --size "$size" \
        --seed "$seed" -o "$independent/$shape-$size-$seed.ow"
    done
  done
done

{
  "$survey" random "${OW_BENCH_RANDOM_FILES:-10000}"
  echo
  "$survey" tree "${dirs[@]}"
  echo
  "$survey" documents
  echo
  "$survey" files "$independent"/*.ow
  echo
  "$build/bin/detection_bench" "${detection_args[@]}"
} | tee "$work/bench-results/detection.txt"
