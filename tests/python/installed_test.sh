#!/usr/bin/env bash
# The README's install command in a fresh virtual environment that sees
# Debian's packages, with no package index, from a copy of the source (pip
# builds in the tree it is given), then the suite against what it installed.
# Usage: installed_test.sh PYTHON SOURCE_DIR WORK_DIR
set -euo pipefail
python=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
rsync -a --exclude=/build --exclude=/python/build --exclude='*.egg-info' \
  --exclude=/.git "$source/" "$work/source/"
"$python" -m venv --system-site-packages "$work/venv"
cd "$work"
PIP_NO_INDEX=1 venv/bin/pip install --quiet --no-build-isolation ./source/python
# Nothing may point the package at its libraries but the package itself.
unset PYTHONPATH LD_LIBRARY_PATH
venv/bin/python -c 'import owreader, sys; sys.exit(not owreader.__file__.startswith(sys.prefix))'
venv/bin/python -m pytest -q -m "not slow" "$source/tests/python"
