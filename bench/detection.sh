#!/usr/bin/env bash
# The detection survey (docs/detection.md): 10,000 random files, the regular
# files of 1 KiB to 10 MiB under the given directories, and the generated
# documents whole and cut; then the detection benchmark. The counts go to
# standard output and to BUILD_DIR/bench-results/detection.txt.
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
{
  "$survey" random 10000
  echo
  "$survey" tree "${dirs[@]}"
  echo
  "$survey" documents
  echo
  "$build/bin/detection_bench"
} | tee "$build/bench-results/detection.txt"
