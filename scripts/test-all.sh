#!/usr/bin/env bash
# Builds and runs every test: the g++ debug build, the clang ASan+UBSan build
# (with the fuzz smoke runs, and clang-tidy over the shipped sources), and the
# module's black-box tests under valgrind.
# Installs what a fresh machine lacks first (needs root or sudo for apt-get).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
echo "== g++ debug build and tests"
cmake --workflow --preset debug
echo "== clang ASan+UBSan build and tests"
cmake --workflow --preset asan
echo "== clang-tidy over the shipped sources"
scripts/check-tidy.sh build/asan
echo "== fuzz smoke run: a minute per fuzzer"
fuzz/run.sh -b build/asan -t 60
echo "== module black-box tests under valgrind memcheck"
scripts/valgrind-module-tests.sh build/debug
echo "all test suites passed (on ${jobs} cores)"
