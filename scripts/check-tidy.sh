#!/usr/bin/env bash
# Runs clang-tidy, with the tree's .clang-tidy, over every C++ source the
# project ships (not its tests, benchmarks or fuzzers), in parallel, and
# fails naming each finding. Takes the build directory whose
# compile_commands.json to use (a clang build: the asan preset's).
#
#   scripts/check-tidy.sh [BUILD_DIR]      (default build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
command -v run-clang-tidy >/dev/null || { echo "clang-tidy is not installed" >&2; exit 77; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure it first" >&2; exit 2; }
mapfile -t sources < <(git ls-files '*.cpp' | grep -Ev '^(tests|bench|fuzz)/')
# Only sources the build compiles: a file behind an option left off has no
# command to check it with.
mapfile -t compiled < <(cd "$build" && grep -o '"file": "[^"]*"' compile_commands.json | sed 's/^"file": "//; s/"$//')
declare -A in_build=()
for file in "${compiled[@]}"; do in_build[$(realpath -m "$file")]=1; done
checked=()
for file in "${sources[@]}"; do
  [ -n "${in_build[$(realpath -m "$file")]:-}" ] && checked+=("$file")
done
report=$(run-clang-tidy -p "$build" -quiet -j "$(nproc)" "${checked[@]}" 2>&1) && exit_code=0 || exit_code=$?
if [ "$exit_code" -ne 0 ]; then
  printf '%s\n' "$report" | sed 's/\x1b\[[0-9;]*m//g' | grep -E '(warning|error):' | sort -u >&2
  echo "clang-tidy found the above in ${#checked[@]} sources" >&2
  exit 1
fi
echo "clang-tidy: no findings in ${#checked[@]} sources"
