#!/usr/bin/env bash
# Runs the module's black-box tests under valgrind memcheck, in parallel:
# any memory error, and any definite, indirect or possible leak, fails the
# run. Death tests fork; their children are not checked (they end on
# purpose). The fault walk runs over one sample here; the full walk runs in
# the native and sanitizer builds.
#
#   scripts/valgrind-module-tests.sh [BUILD_DIR]   (default build/debug)
set -euo pipefail
build=${1:-build/debug}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

programs=(module_tests interpose_heap_tests interpose_guard_tests fault_tests)
for p in "${programs[@]}"; do
  [ -x "$build/bin/$p" ] || { echo "missing $build/bin/$p: build the tests first" >&2; exit 2; }
done

run() {
  OW_FAULT_SAMPLES=memo valgrind --quiet --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible \
    --child-silent-after-fork=yes "$build/bin/$1" --gtest_brief=1 >"$logs/$1.log" 2>&1
}

pids=()
for p in "${programs[@]}"; do
  run "$p" &
  pids+=($!)
done
status=0
for i in "${!programs[@]}"; do
  if wait "${pids[$i]}"; then
    echo "valgrind: ${programs[$i]}: no errors, no leaks"
  else
    status=1
    echo "valgrind: ${programs[$i]}: FAILED" >&2
    cat "$logs/${programs[$i]}.log" >&2
  fi
done
exit $status
