#!/usr/bin/env bash
# Formats every C++ source of the project with the style in .clang-format.
#   scripts/format.sh          rewrites the files
#   scripts/format.sh --check  lists the files that differ and fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | grep -v '^build/')
[ ${#files[@]} -gt 0 ] || exit 0
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then echo "not formatted: $f"; bad=1; fi
  done
  [ $bad -eq 0 ] || { echo "run scripts/format.sh"; exit 1; }
else
  clang-format --style=file -i "${files[@]}"
fi
