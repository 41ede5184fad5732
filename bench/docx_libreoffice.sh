#!/usr/bin/env bash
# Side by side: 1,000 documents of 100 KB (the batch's documents: the
# writer's kinds and the independent shapes in turn) to DOCX with owconvert,
# against LibreOffice converting the same documents' ODT to DOCX in one
# headless process (soffice --headless --convert-to docx). The ODT comes
# from owconvert --to odt where it has that format, else from LibreOffice
# converting owconvert's DOCX (untimed, before the clock starts). owconvert
# runs with one job, as LibreOffice converts one document at a time, and
# with one per processor. Best of OW_BENCH_RUNS (default 3) for owconvert,
# one run for LibreOffice, which converts the files in groups of 100 (one
# process each, one after the other): a single process stopped without a
# word after about 250 documents.
# Usage: bench/docx_libreoffice.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
source "$(dirname "$0")/bench-lib.sh"
ow_bench_init "${1:-build/release}"
command -v soffice > /dev/null || { echo "soffice is not installed" >&2; exit 1; }

runs=${OW_BENCH_RUNS:-3}
count=${OW_BENCH_BATCH_DOCS:-1000}
docs=$DATA/batch-$count-$(ow_docs_key)
ow_batch_docs "$docs" "$count"
work=$(mktemp -d -p "$([[ -d /dev/shm ]] && echo /dev/shm || echo /tmp)")
trap 'rm -rf "$work"' EXIT
cat "$docs"/*.ow > /dev/null

soffice_run() {  # soffice_run OUTDIR TARGET FILE...: in groups of 100
  local outdir=$1 target=$2
  shift 2
  local files=("$@") i
  for ((i = 0; i < ${#files[@]}; i += 100)); do
    soffice "-env:UserInstallation=file://$work/profile" --headless --norestore \
      --convert-to "$target" --outdir "$outdir" "${files[@]:i:100}" > /dev/null 2>&1
  done
}

# The documents' ODT.
if "$BIN/owconvert" --to odt -o /dev/null "$docs/doc-0.ow" 2> /dev/null; then
  odt_source="owconvert --to odt"
  "$BIN/owconvert" --to odt -q --out-dir "$work/odt" "$docs"/*.ow
else
  odt_source="LibreOffice from owconvert's DOCX"
  "$BIN/owconvert" --to docx -q --out-dir "$work/docx" "$docs"/*.ow
  soffice_run "$work/odt" odt "$work"/docx/*.docx
fi
[[ $(find "$work/odt" -name '*.odt' | wc -l) -eq $count ]] || { echo "missing ODT" >&2; exit 1; }

clear_out() { rm -rf "${work:?}/out"; }
owconvert_docx() { "$BIN/owconvert" --to docx -q --jobs "$1" --out-dir "$work/out" "$docs"/*.ow; }
libreoffice_docx() { soffice_run "$work/out" docx "$work"/odt/*.odt; }

one=$(ow_best_seconds --before clear_out "$runs" owconvert_docx 1)
all=$(ow_best_seconds --before clear_out "$runs" owconvert_docx "$(nproc)")
clear_out
lo=$(ow_best_seconds 1 libreoffice_docx)
[[ $(find "$work/out" -name '*.docx' | wc -l) -eq $count ]] || { echo "LibreOffice missed some" >&2; exit 1; }
{
  ow_machine
  echo
  echo "$count documents of 100 KB to DOCX; the ODT from $odt_source"
  echo
  echo "| converter | seconds | documents/s | LibreOffice's time ÷ this |"
  echo "|---|---:|---:|---:|"
  echo "| owconvert --to docx --jobs 1 | $one | $(ow_div "$count" "$one" 0) | $(ow_div "$lo" "$one" 0) |"
  echo "| owconvert --to docx --jobs $(nproc) | $all | $(ow_div "$count" "$all" 0) | $(ow_div "$lo" "$all" 0) |"
  echo "| soffice --headless --convert-to docx (ODT) | $lo | $(ow_div "$count" "$lo" 1) | 1 |"
} | tee "$RESULTS/docx-libreoffice.md"
