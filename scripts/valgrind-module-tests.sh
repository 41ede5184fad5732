#!/usr/bin/env bash
# Runs the module's black-box tests under valgrind memcheck: any error or
# leak fails the run.
set -euo pipefail
build=${1:-build/debug}
valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --child-silent-after-fork=yes "$build/bin/module_tests" --gtest_brief=1
