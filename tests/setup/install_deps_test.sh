#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query (every package is
# missing), apt-get (records its arguments, talks, fails for one chosen
# package) and sudo: every install leaves recommended packages out, apt's
# talk stays out of sight while all goes well, and a failed install shows it.
set -euo pipefail
script=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >>"$CALLS"
echo "Selecting previously unselected package, and more talk"
for arg in "$@"; do
  if [ "$arg" = "$FAILING" ]; then
    echo "E: Unable to locate package $arg"
    exit 100
  fi
done
STUB
chmod +x "$stubs"/*
export PATH="$stubs:$PATH" CALLS="$stubs/calls"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the script with `FAILING` as the package that cannot be installed;
# sets status and output.
run() {
  : >"$CALLS"
  status=0
  output=$(FAILING="$1" "$script" ${2-} 2>&1) || status=$?
}

run "" ""
[ $status -eq 0 ] || fail "all installed: status $status"
case $output in *talk*) fail "apt's talk shown although all went well: $output" ;; esac
grep -q "^update" "$CALLS" || fail "no apt-get update"
installs=$(grep "^install" "$CALLS")
[ "$(echo "$installs" | wc -l)" -eq 2 ] || fail "expected two installs: $installs"
echo "$installs" | grep -v -- "--no-install-recommends" && fail "an install takes recommended packages"
echo "$installs" | grep -q "libgtest-dev" || fail "the tests' packages not installed: $installs"

run "libgtest-dev"
[ $status -ne 0 ] || fail "a required package failed, yet status 0"
case $output in *"Unable to locate package libgtest-dev"*) ;; *) fail "apt's error not shown: $output" ;; esac

run "chromium"
[ $status -eq 0 ] || fail "an optional package failed: status $status"
case $output in *"Unable to locate package chromium"*"could not install chromium"*) ;;
  *) fail "optional failure not reported: $output" ;; esac

run "" build
[ $status -eq 0 ] || fail "build only: status $status"
[ "$(grep "^install" "$CALLS")" = "install -y --no-install-recommends cmake ninja-build g++ pkg-config libarchive-dev libdeflate-dev libssl-dev librevenge-dev libodfgen-dev libzip-dev libisal-dev libzstd-dev zlib1g-dev" ] ||
  fail "build only installs: $(grep "^install" "$CALLS")"

run "" python
[ $status -eq 0 ] || fail "python: status $status"
case $(grep "^install" "$CALLS") in *" cmake "*pybind11-dev*python3-distributed*) ;;
  *) fail "python installs: $(grep "^install" "$CALLS")" ;; esac

[ $failures -eq 0 ] && echo "install-deps.sh: all cases passed"
exit $failures
