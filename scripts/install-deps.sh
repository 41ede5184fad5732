#!/usr/bin/env bash
# Installs the Debian packages the project needs, when missing: with
# "build", what building it and converting a document need (the README's
# first command); with "python", also what the Python package and its Dask
# conversion need; without, also what every test needs. Recommended packages
# are left out, and apt's output is shown only when an install fails.
# Chromium serves only the browser test, which skips without it, so a failed
# install of it is reported and not fatal.
set -euo pipefail
build=(cmake ninja-build g++ pkg-config libarchive-dev libdeflate-dev libssl-dev
       librevenge-dev libodfgen-dev libzip-dev libisal-dev libzstd-dev zlib1g-dev)
python=(pybind11-dev python3-dev python3-venv python3-pip python3-setuptools python3-wheel
        python3-distributed)
# The readers the outputs are checked with: LibreOffice (and the face the ODF
# output names), python-docx, poppler's PDF tools, cmark-gfm, pandoc and
# xmllint; libxml2 and cmark-gfm's library for the render fuzzer; zstd and
# bsdtar (libarchive-tools) write the archive benchmark's tar.zst, 7z, cpio
# and ISO image.
tests=(clang clang-format clang-tidy libclang-rt-14-dev llvm libgtest-dev libgmock-dev libbenchmark-dev
       valgrind python3 man-db parallel rsync time libreoffice-writer-nogui
       fonts-liberation2 python3-docx poppler-utils cmark-gfm pandoc libxml2-utils libxml2-dev
       libcmark-gfm-dev libcmark-gfm-extensions-dev python3-pytest zstd libarchive-tools)
case "${1-}" in
  build) required=("${build[@]}") optional=() ;;
  python) required=("${build[@]}" "${python[@]}") optional=() ;;
  "") required=("${build[@]}" "${python[@]}" "${tests[@]}") optional=(chromium) ;;
  *) echo "usage: $0 [build|python]" >&2; exit 2 ;;
esac

missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || echo "$p"
  done
}
mapfile -t need < <(missing "${required[@]}")
mapfile -t want < <(missing "${optional[@]}")
[ ${#need[@]} -eq 0 ] && [ ${#want[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Runs an apt-get command with its output in the log, shown if it fails.
quietly() {
  if ! $sudo apt-get "$@" >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
}
install() { quietly install -y --no-install-recommends "$@"; }

quietly update
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  install "${need[@]}"
fi
if [ ${#want[@]} -gt 0 ]; then
  echo "installing: ${want[*]}"
  install "${want[@]}" ||
    echo "could not install ${want[*]}: the browser test will be skipped"
fi
