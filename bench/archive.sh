#!/usr/bin/env bash
# Archives against loose files: owconvert --to text over 1,000 documents of
# 100 KB (the writer's kinds and the independent shapes in turn), once as
# loose files in a directory (-r), once as one zip (deflated, as zip and
# most archivers write it), one zip of stored members, one tar and one
# tar.gz; with --jobs 1, 4 and the number of processors. Documents per
# second, and each archive's speed as a share of the loose files'.
# OW_BENCH_ARCHIVES chooses other archives of the same documents, among
# docs.zip docs-stored.zip docs.tar docs.tar.gz (the default), docs.tar.bz2
# docs.tar.xz docs.tar.zst docs.7z docs.cpio docs.iso; the last four are
# written with zstd(1) and bsdtar(1) (Debian's zstd and libarchive-tools).
# The sources are run in turn, round after round, so that a change in the
# machine's load falls on all alike; each keeps its best round.
# Usage: bench/archive.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"

runs=${OW_BENCH_RUNS:-5}
count=${OW_BENCH_ARCHIVE_DOCS:-1000}
data=$DATA/archive-$count-$(ow_docs_key)
# The archives are made again whenever their documents are.
[[ -f $data/docs.complete ]] || rm -rf "$data"
ow_batch_docs "$data/docs" "$count"
read -ra archives <<< "${OW_BENCH_ARCHIVES:-docs.zip docs-stored.zip docs.tar docs.tar.gz}"
wanted() { [[ " ${archives[*]} " == *" $1 "* ]]; }
# Debian's Python: its zipfile and tarfile write the zips and tars missing
# (the tar.zst's tar too).
(cd "$data" && ARCHIVES="${archives[*]} $(wanted docs.tar.zst && echo docs.tar)" \
  /usr/bin/python3 - <<'PY'
import os, tarfile, zipfile
names = sorted(os.listdir("docs"))
for archive, method in (("docs.zip", zipfile.ZIP_DEFLATED), ("docs-stored.zip", zipfile.ZIP_STORED)):
    if archive in os.environ["ARCHIVES"].split() and not os.path.exists(archive):
        with zipfile.ZipFile(archive + ".part", "w", method) as z:
            for name in names:
                z.write(os.path.join("docs", name))
        os.rename(archive + ".part", archive)
for archive, mode, options in (("docs.tar", "w", {}), ("docs.tar.gz", "w:gz", {"compresslevel": 6}),
                               ("docs.tar.bz2", "w:bz2", {}), ("docs.tar.xz", "w:xz", {})):
    if archive in os.environ["ARCHIVES"].split() and not os.path.exists(archive):
        with tarfile.open(archive + ".part", mode, format=tarfile.PAX_FORMAT, **options) as t:
            for name in names:
                t.add(os.path.join("docs", name))
        os.rename(archive + ".part", archive)
PY
)
make_archive() {  # NAME COMMAND...: writes NAME in $data when missing
  local name=$1
  shift
  if wanted "$name" && [[ ! -f $data/$name ]]; then
    (cd "$data" && "$@" "$name.part" && mv "$name.part" "$name") || ow_fail "writing $name"
  fi
}
zstd_tar() { zstd -q -3 docs.tar -o "$1"; }
bsdtar_as() { bsdtar --format "$1" -cf "$2" docs; }
make_archive docs.tar.zst zstd_tar
make_archive docs.7z bsdtar_as 7zip
make_archive docs.cpio bsdtar_as newc
make_archive docs.iso bsdtar_as iso9660
sources=(docs "${archives[@]}")
out=$(mktemp -d -p "${OW_BENCH_OUT:-$([[ -d /dev/shm ]] && echo /dev/shm || echo /tmp)}")
trap 'rm -rf "$out"' EXIT
cat "$data"/docs/*.ow "${archives[@]/#/$data/}" > /dev/null  # into the page cache

clear_out() { rm -rf "${out:?}"/*; }
convert() { "$BIN/owconvert" --to text -q --jobs "$1" -r --out-dir "$out" "$2"; }

n=$(nproc)
jobs_list=(1 4)
[[ $n -gt 4 ]] && jobs_list+=("$n")
{
  ow_machine
  echo
  echo "Archives: $count documents of 100 KB, owconvert --to text --out-dir $(dirname "$out")" \
       "(best of $runs rounds); documents per second, and as a share of the loose files'"
  echo
  header="| jobs | loose files |" rule="|---:|---:|"
  for name in "${archives[@]}"; do
    case $name in
      docs.zip) title="zip (deflated)" ;;
      docs-stored.zip) title="zip (stored)" ;;
      *) title=${name#docs.} ;;
    esac
    header+=" $title ($(ow_div "$(stat -c %s "$data/$name")" 1000000 1) MB) | share |"
    rule+="---:|---:|"
  done
  echo "$header"
  echo "$rule"
  for jobs in "${jobs_list[@]}"; do
    best=()
    for ((round = 0; round < runs; ++round)); do
      for k in "${!sources[@]}"; do
        s=$(ow_best_seconds --before clear_out 1 convert "$jobs" "$data/${sources[k]}")
        if [[ -z ${best[k]:-} ]] || awk -v a="$s" -v b="${best[k]}" 'BEGIN { exit !(a < b) }'; then
          best[k]=$s
        fi
      done
    done
    row="| $jobs | $(ow_div "$count" "${best[0]}" 0)"
    for ((k = 1; k < ${#sources[@]}; ++k)); do
      row+=" | $(ow_div "$count" "${best[k]}" 0) | $(ow_div "${best[0]}" "${best[k]}")"
    done
    echo "$row |"
  done
} | tee "$RESULTS/archive.md"
