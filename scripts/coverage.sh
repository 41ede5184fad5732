#!/usr/bin/env bash
# The filter module's line and branch coverage (llvm-cov), from the test
# suite alone and from the test suite plus the fuzz corpora.
#
#   scripts/coverage.sh [CORPUS_ROOT...]
#
# Builds with clang source-based coverage in build/coverage, runs ctest,
# then replays every corpus directory CORPUS_ROOT/<target> (default: the
# work corpora fuzz/run.sh leaves in build/asan and build/fuzz-asan, and the
# seeds and regressions) through the fuzz targets. Prints both summaries;
# the HTML report of the second lands in build/coverage/html.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate \
  -DCMAKE_SHARED_LINKER_FLAGS=-fprofile-instr-generate \
  -DOW_BUILD_FUZZERS=ON -DOW_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build"
cmake --build "$build" --target fuzz_corpus >/dev/null

profiles=$(realpath "$build")/profiles
rm -rf "$profiles" && mkdir -p "$profiles/suite" "$profiles/fuzz"
module=$build/lib/libowfilter.so
sources=(module)

summary() {  # title, profile directories...
  local title=$1; shift
  find "$@" -name '*.profraw' -print0 | xargs -0 llvm-profdata merge -sparse -o "$profiles/$title.profdata"
  echo "== module coverage: $title"
  llvm-cov report "$module" -instr-profile="$profiles/$title.profdata" "${sources[@]}" \
    | sed -n '1,2p;$p'
}

echo "== test suite"
(cd "$build" && LLVM_PROFILE_FILE="$profiles/suite/%p-%m.profraw" ctest -j"$(nproc)" -Q) \
  || echo "some tests failed; coverage shows what ran"
summary "test suite" "$profiles/suite"

roots=("$@")
[ ${#roots[@]} -gt 0 ] || roots=(build/asan/fuzz/work/corpus build/fuzz-asan/fuzz/work/corpus
                                 build/fuzz-asan/fuzz/long/corpus)
for t in module markup render; do
  dirs=("$build/fuzz/seeds/$t" "fuzz/regressions/$t")
  for r in "${roots[@]}"; do [ -d "$r/$t" ] && dirs+=("$r/$t"); done
  echo "== fuzz corpus of $t: $(find "${dirs[@]}" -type f | wc -l) inputs"
  LLVM_PROFILE_FILE="$profiles/fuzz/$t-%p-%m.profraw" "$build/bin/${t}_fuzzer" -runs=0 \
    "${dirs[@]}" >/dev/null 2>&1
done
summary "test suite and fuzz corpora" "$profiles/suite" "$profiles/fuzz"
llvm-cov show "$module" -instr-profile="$profiles/test suite and fuzz corpora.profdata" \
  -format=html -output-dir="$build/html" "${sources[@]}"
echo "HTML report: $build/html/index.html"
