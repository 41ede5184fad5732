#!/bin/sh
# Runs the README's first command as a fresh machine meets it, in a copy of
# the source tree: the release preset's configuration finds neither
# GoogleTest, Google Benchmark nor pybind11 (scripts/install-deps.sh build
# installs none of them), says in one line each that tests and benchmarks
# are left out, the default build succeeds, and the letter converts to the
# text it holds. The command's install step is checked and left out here:
# install_deps_test.sh runs the script against stand-ins for apt.
# Arguments: the source tree, a scratch directory, cmake, the letter's
# expected text.
set -u
source=$1 work=$2 cmake=$3 expected=$4
install_step="scripts/install-deps.sh build && "

command=$(sed -n '/^```sh$/{n;p;q;}' "$source/README.md")
case "$command" in
  "$install_step"*) command=${command#"$install_step"} ;;
  *) echo "FAIL: the README's first command does not begin with '$install_step': $command"
     exit 1 ;;
esac

rm -rf "$work"
mkdir -p "$work/tree" "$work/bin"
tar -C "$source" --exclude=./build --exclude=./.git --exclude=./.cache \
  --exclude=./fuzz/corpus-work -cf - . | tar -C "$work/tree" -xf -
# cmake, with the libraries a fresh machine lacks hidden from a configuration
# by preset.
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
if [ "\$1" = --preset ]; then
  exec "$cmake" "\$@" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON
fi
exec "$cmake" "\$@"
STUB
chmod +x "$work/bin/cmake"
PATH="$work/bin:$PATH"
# Two build jobs unless told otherwise: the test shares the machine.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
export PATH CMAKE_BUILD_PARALLEL_LEVEL

# Each step of the command on its own, its output kept for the checks.
steps=$(printf '%s\n' "$command" | sed 's/ && /\n/g')
output=
while IFS= read -r step; do
  if ! output=$(cd "$work/tree" && sh -c "$step" 2>&1); then
    printf '%s\n' "$output"
    echo "FAIL: '$step' failed"
    exit 1
  fi
  case "$step" in
    "cmake --preset"*) configuration=$output ;;
  esac
done <<EOF
$steps
EOF

status=0
for note in "GoogleTest not found: tests left out" \
            "Google Benchmark not found: benchmarks left out"; do
  case "${configuration-}" in
    *"$note"*) ;;
    *) echo "FAIL: the configuration gave no note '$note'"; status=1 ;;
  esac
done
if [ "$output" != "$(cat "$expected")" ]; then
  printf '%s\n' "$output"
  echo "FAIL: the last step did not print the letter's text ($expected)"
  status=1
fi
[ $status -eq 0 ] && rm -rf "$work"
exit $status
