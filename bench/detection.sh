#!/usr/bin/env bash
# The detection survey (docs/detection.md): 10,000 random files, the regular
# files of 1 KiB to 10 MiB under the given directories, the writer's
# generated documents and the independent generator's, whole and cut; then
# the detection benchmark. The counts go to standard output and to
# BUILD_DIR/bench-results/detection.txt.
# Usage: bench/detection.sh [BUILD_DIR [DIR...]]
#        (default: build/release, /usr/share /usr/lib)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
build=${1:-build/release}
shift $(($# > 0 ? 1 : 0))
dirs=("$@")
[[ ${#dirs[@]} -gt 0 ]] || dirs=(/usr/share /usr/lib)

cmake --preset release -B "$build" > /dev/null
cmake --build "$build" --target ow_detection_survey detection_bench
mkdir -p "$build/bench-results"
survey=$build/bin/ow_detection_survey

# The independent generator's shapes, 1,537 bytes (an empty body) to 1 MiB.
independent=$build/bench-data/detection-independent
rm -rf "$independent"
mkdir -p "$independent"
for shape in prose tabs attributes mixed; do
  for size in 1537 2000 5000 100000 1M; do
    for seed in 1 2 3 4 5 6 7 8 9 10; do
      python3 "$here/independent_documents.py" --shape "$shape" --size "$size" \
        --seed "$seed" -o "$independent/$shape-$size-$seed.ow"
    done
  done
done

{
  "$survey" random 10000
  echo
  "$survey" tree "${dirs[@]}"
  echo
  "$survey" documents
  echo
  "$survey" files "$independent"/*.ow
  echo
  "$build/bin/detection_bench"
} | tee "$build/bench-results/detection.txt"
