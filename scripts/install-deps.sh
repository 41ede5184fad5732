#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Chromium serves only the browser test, which skips without it, so a failed
# install of it is reported and not fatal.
set -euo pipefail
required=(cmake ninja-build g++ clang libclang-rt-14-dev llvm libgtest-dev libgmock-dev
          libbenchmark-dev valgrind python3)
optional=(chromium)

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
$sudo apt-get update -qq
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  $sudo apt-get install -y -qq "${need[@]}"
fi
if [ ${#want[@]} -gt 0 ]; then
  echo "installing: ${want[*]}"
  $sudo apt-get install -y -qq "${want[@]}" ||
    echo "could not install ${want[*]}: the browser test will be skipped"
fi
