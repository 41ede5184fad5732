#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what clang-format makes of
# it under the tree's .clang-format, naming each such file; --fix formats
# them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 77; }
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: no list of files" >&2; exit 77; }
mapfile -t files < <(git ls-files '*.c' '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file; each difference is reported as FILE:LINE:COLUMN.
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) && exit_code=0 || exit_code=$?
if [ "$exit_code" -ne 0 ]; then
  echo "not formatted as .clang-format says (scripts/check-format.sh --fix formats them):" >&2
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u >&2
  exit 1
fi
echo "all ${#files[@]} C and C++ files match .clang-format"
