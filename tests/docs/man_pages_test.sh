#!/bin/sh
# The manual pages render with man -l without a warning from groff at 80
# columns, and owwrite-markup(5) names every command and directive that
# docs/markup.md describes. Exits 77 (skipped) where man is missing.
# Argument: the docs directory.
set -u
docs=$1
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
# The pages show code-page characters, which need a UTF-8 terminal.
export LC_ALL=C.UTF-8
status=0
for page in "$docs"/man/*.[0-9]; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings"
    status=1
  fi
  if [ -z "$(MANWIDTH=80 man -l "$page" 2>/dev/null)" ]; then
    echo "FAIL: $page renders empty"
    status=1
  fi
done
page="$docs/man/owwrite-markup.5"
# Commands as `{name ...}` and directives as `.name` in the markdown.
for item in $(grep -o '`{[a-z.]*' "$docs/markup.md" | tr -d '`' | sort -u) \
            $(grep -o '`\.[a-z#-]*' "$docs/markup.md" | tr -d '`' | sort -u); do
  name=$(printf '%s' "$item" | sed 's/-/\\\\-/g')
  if ! grep -q -- "$name" "$page"; then
    echo "FAIL: $item is in docs/markup.md but not in owwrite-markup.5"
    status=1
  fi
done
exit $status
