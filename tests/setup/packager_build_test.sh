#!/bin/sh
# Builds the project as a packager would: no preset, g++ with the flags of a
# sanitized package build (-O2 -fsanitize=address,undefined), under which
# g++ 12 warns inside libstdc++ (std::function, in std::regex). Warnings must
# not stop the build. The part built stands for the whole, which takes too
# long on two cores: the module, the kit, the model, the formats, owconvert
# and, of the tests, the kit's loader test, whose build g++ warns in. The
# converter built so then converts the letter.
# Arguments: the source tree, a scratch build directory, the C and C++
# compilers, the letter and its expected text.
set -u
source=$1 work=$2 cc=$3 cxx=$4 letter=$5 expected=$6
flags="-O2 -fsanitize=address,undefined"
targets="owfilter owhostkit owmodel owrender owconvert
  tests/hostkit/CMakeFiles/owhostkit_tests.dir/loader_test.cpp.o"

rm -rf "$work"
if ! output=$(cmake -S "$source" -B "$work" -G Ninja -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" 2>&1); then
  echo "$output"
  echo "FAIL: the configuration failed"
  exit 1
fi
# Two build jobs unless told otherwise: the test shares the machine.
# shellcheck disable=SC2086 # the targets are words
if ! output=$(cmake --build "$work" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" \
    --target $targets 2>&1); then
  echo "$output"
  echo "FAIL: the build with '$flags' failed"
  exit 1
fi
if ! output=$("$work/bin/owconvert" "$letter" 2>&1) || [ "$output" != "$(cat "$expected")" ]; then
  echo "$output"
  echo "FAIL: the converter built with '$flags' did not convert $letter"
  exit 1
fi
rm -rf "$work"
