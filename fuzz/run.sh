#!/usr/bin/env bash
# Runs the fuzzers in parallel for a bounded time each, with the flags of
# their .options files, and prints executions and crashes per fuzzer.
#
#   fuzz/run.sh [-b BUILD_DIR] [-t SECONDS] [-w WORK_DIR] [TARGET...]
#
# BUILD_DIR: an OW_BUILD_FUZZERS build (default build/fuzz-asan, made with
# `cmake --preset asan -B build/fuzz-asan`); SECONDS per fuzzer (default 60);
# WORK_DIR keeps the growing corpora and crash artifacts between runs
# (default BUILD_DIR/fuzz/work). TARGETs: module markup render zip_directory
# gzip_stream zstd_stream (default all that are built). Exit status 1 when any fuzzer
# found a crash, leak or hang.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build/fuzz-asan
seconds=60
work=
while getopts "b:t:w:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    t) seconds=$OPTARG ;;
    w) work=$OPTARG ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
work=${work:-$build/fuzz/work}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in module markup render zip_directory gzip_stream zstd_stream; do
    [ -x "$build/bin/${t}_fuzzer" ] && targets+=("$t")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzzers in $build/bin; build with the asan preset" >&2; exit 2; }

cmake --build "$build" --target fuzz_corpus >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

stamp="$work/.started"
mkdir -p "$work" && touch "$stamp"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus/$t" "$work/artifacts/$t" "$build/fuzz/seeds/$t"
  flags=$(sed "s#^-dict=#-dict=$here/#" "$here/$t.options")
  # New inputs go to the first corpus directory; seeds and regressions are read.
  # shellcheck disable=SC2086
  "$build/bin/${t}_fuzzer" $flags -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t/" "$work/corpus/$t" \
    "$build/fuzz/seeds/$t" "$here/regressions/$t" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}" || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)
  found=$(find "$work/artifacts/$t" -type f -newer "$stamp" | wc -l)
  printf '%-8s %10s executions in %ss, corpus %s files, %s new crash/leak/timeout artifacts\n' \
    "$t" "${runs:-?}" "$seconds" "$(find "$work/corpus/$t" -type f | wc -l)" "$found"
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then
    status=1
    echo "  see $work/$t.log and $work/artifacts/$t/" >&2
  fi
done
exit $status
