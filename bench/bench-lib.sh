# Helpers shared by the benchmark scripts; sourced, not run.
# ow_bench_init BUILD_DIR sets BIN (the build's programs), DATA (generated
# documents, kept between runs) and RESULTS (the tables the scripts write);
# DATA and RESULTS lie in BUILD_DIR, or in OW_BENCH_WORK when it is set.

OW_BENCH_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The documents, in table order: the writer's kinds (ow_bench_document's
# KIND), then the shapes of the independent generator
# (independent_documents.py), named independent-SHAPE. OW_BENCH_DOCS, a
# list of these names, chooses fewer.
OW_DOC_KINDS=(prose tabs attributes rulers)
OW_DOC_SHAPES=(prose tabs attributes mixed)
# shellcheck disable=SC2034  # used by the scripts that source this file
read -ra OW_DOCS <<< "${OW_BENCH_DOCS:-${OW_DOC_KINDS[*]} ${OW_DOC_SHAPES[*]/#/independent-}}"

ow_bench_init() {
  local build
  build=$(cd "${1:?build directory}" && pwd)
  BIN=$build/bin
  local work=${OW_BENCH_WORK:-$build}
  DATA=$work/bench-data
  RESULTS=$work/bench-results
  mkdir -p "$DATA" "$RESULTS"
  OW_BENCH_FAILED=$(mktemp)
  trap ow_bench_exit EXIT
  local tool
  for tool in ow_bench_document ow_decode_once ow_text_baseline owconvert; do
    if [[ ! -x $BIN/$tool ]]; then
      echo "$BIN/$tool is missing: build the 'benchmarks' target first" >&2
      exit 1
    fi
  done
}

# A command that fails in a measurement is noted (ow_fail), and the script
# then fails when it ends, even where the failure happened inside a command
# substitution, whose status a table row does not pass on.
ow_fail() {
  echo "$(basename "$0"): failed: $*" >&2
  echo "$*" >> "$OW_BENCH_FAILED"
}
ow_bench_exit() {
  local status=$?
  if [[ -s $OW_BENCH_FAILED ]]; then status=1; fi
  rm -f "$OW_BENCH_FAILED"
  exit "$status"
}

# ow_make_doc NAME SIZE SEED OUT: writes the generated document (NAME as in
# OW_DOCS, SIZE in bytes or with a K or M suffix) to OUT.
ow_make_doc() {
  if [[ $1 == independent-* ]]; then
    python3 "$OW_BENCH_HERE/independent_documents.py" --shape "${1#independent-}" \
      --size "$2" --seed "$3" -o "$4"
  else
    "$BIN/ow_bench_document" "$1" "$2" "$4" "$3"
  fi
}

# ow_batch_docs DIR COUNT: COUNT documents of 100 KB in DIR, the kinds of
# OW_DOCS in turn with seeds 1 to COUNT, made once (DIR.complete marks them).
ow_batch_docs() {
  local dir=$1 count=$2 i
  [[ -f $dir.complete ]] && return
  rm -rf "$dir"
  mkdir -p "$dir"
  for ((i = 0; i < count; ++i)); do
    ow_make_doc "${OW_DOCS[i % ${#OW_DOCS[@]}]}" 100K $((i + 1)) "$dir/doc-$i.ow"
  done
  touch "$dir.complete"
}

# ow_docs_key: a name for the list of documents in OW_DOCS.
ow_docs_key() { printf '%s\n' "${OW_DOCS[@]}" | cksum | cut -d' ' -f1; }

# ow_doc NAME SIZE [SEED]: path of the generated document, made once, and
# again when its generator's source has changed since.
ow_doc() {
  local file=$DATA/$1-$2${3:+-$3}.ow source=$OW_BENCH_HERE/../writer/src
  [[ $1 != independent-* ]] || source=$OW_BENCH_HERE/independent_documents.py
  if [[ ! -s $file || -n $(find "$source" -newer "$file" -print -quit) ]]; then
    ow_make_doc "$1" "$2" "${3:-1}" "$file.part" >&2 && mv "$file.part" "$file" || return 1
  fi
  echo "$file"
}

# ow_output_bytes COMMAND...: the size of the command's standard output.
ow_output_bytes() {
  local bytes
  bytes=$("$@" | wc -c) || ow_fail "$*"
  echo "$bytes"
}

# ow_best_seconds [--before SETUP] RUNS COMMAND...: the shortest wall time of
# RUNS runs, in seconds, with the command's standard output going to
# /dev/null. SETUP, a command of one word, runs before each run, untimed.
ow_best_seconds() {
  local before=''
  if [[ $1 == --before ]]; then
    before=$2
    shift 2
  fi
  local runs=$1 best='' i start end
  shift
  for ((i = 0; i < runs; ++i)); do
    [[ -z $before ]] || "$before"
    start=$(date +%s%N)
    "$@" > /dev/null || ow_fail "$*"
    end=$(date +%s%N)
    if [[ -z $best || $((end - start)) -lt $best ]]; then best=$((end - start)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# Timed runs are pinned to one processor (OW_BENCH_CPU, default the last;
# empty: not pinned), so that a process is not moved between processors
# while it runs and both sides of a comparison run on the same one.
OW_BENCH_CPU=${OW_BENCH_CPU-$(($(nproc) - 1))}

# ow_pinned COMMAND...: runs the command on the benchmarks' processor.
ow_pinned() {
  if [[ -n $OW_BENCH_CPU ]]; then taskset -c "$OW_BENCH_CPU" "$@"; else "$@"; fi
}

# ow_run_ns COMMAND...: the wall time of one pinned run in nanoseconds, with
# the command's standard output going to /dev/null.
ow_run_ns() {
  local start end
  start=$(date +%s%N)
  ow_pinned "$@" > /dev/null || ow_fail "$*"
  end=$(date +%s%N)
  echo $((end - start))
}

# ow_median NUMBER...: the median.
ow_median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ow_paired RUNS A... -- B...: runs A and B in turn, RUNS times each (A B A
# B ...), pinned, and prints the median of the ratios A's time / B's time
# (B's speed against A's, taken pair by pair so that a change in the
# machine's load touches both sides alike), then A's and B's median times in
# seconds.
ow_paired() {
  local runs=$1 a=() ratios=() a_ns=() b_ns=() i ta tb
  shift
  while [[ $1 != -- ]]; do
    a+=("$1")
    shift
  done
  shift
  for ((i = 0; i < runs; ++i)); do
    ta=$(ow_run_ns "${a[@]}")
    tb=$(ow_run_ns "$@")
    a_ns+=("$ta")
    b_ns+=("$tb")
    ratios+=("$(ow_div "$ta" "$tb" 4)")
  done
  echo "$(ow_median "${ratios[@]}") $(ow_div "$(ow_median "${a_ns[@]}")" 1e9 3)" \
       "$(ow_div "$(ow_median "${b_ns[@]}")" 1e9 3)"
}

# ow_peak_mb COMMAND...: peak resident memory of the command in MB.
ow_peak_mb() {
  local out
  out=$(mktemp)
  /usr/bin/time -f %M -o "$out" "$@" > /dev/null || ow_fail "$*"
  awk '{ printf "%.1f", $1 / 1024 }' "$out"
  rm -f "$out"
}

# ow_div A B [DIGITS]: A / B.
ow_div() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN { printf "%.*f", d, a / b }'; }

# ow_machine: one line naming the machine and its load.
ow_machine() {
  local cpu
  cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
  echo "Machine: $cpu, $(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
}
