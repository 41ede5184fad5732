#!/bin/sh
# Configures the project as a packager or a fresh machine would: no preset,
# neither GoogleTest nor Google Benchmark to be found. The configuration
# succeeds, says in one line each that tests and benchmarks are left out,
# and leaves warnings as warnings.
# Arguments: the source tree, a scratch build directory, the C and C++
# compilers.
set -u
source=$1 work=$2
rm -rf "$work"
if ! output=$(cmake -S "$source" -B "$work" -G Ninja -DCMAKE_C_COMPILER="$3" \
    -DCMAKE_CXX_COMPILER="$4" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1); then
  echo "$output"
  echo "FAIL: the configuration failed"
  exit 1
fi
status=0
for note in "GoogleTest not found: tests left out" \
            "Google Benchmark not found: benchmarks left out"; do
  echo "$output" | grep -q "$note" || { echo "FAIL: no note '$note'"; status=1; }
done
grep -q "owconvert" "$work/build.ninja" || { echo "FAIL: owconvert not built"; status=1; }
if grep -q -- "-Werror" "$work/compile_commands.json"; then
  echo "FAIL: warnings are errors by default"
  status=1
fi
rm -rf "$work"
exit $status
