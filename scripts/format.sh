#!/usr/bin/env bash
# Formats the C++ sources with the house style (.clang-format).
#   scripts/format.sh           rewrites every file that differs
#   scripts/format.sh --check   changes nothing; lists the files that differ and fails
# Generated sources (marked "Do not edit") and the theory tables are left as generated.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
clang_format="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' \
                                     'tools/*.h' 'tools/*.cpp' | grep -v '^src/ephemeris/tables/' |
                     while read -r f; do head -n 5 "$f" | grep -q 'Do not edit' || echo "$f"; done)
if [ "${1:-}" = "--check" ]; then
  differ=()
  for f in "${files[@]}"; do
    if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then differ+=("$f"); fi
  done
  if [ ${#differ[@]} -gt 0 ]; then
    printf 'Not in the house style:\n' >&2
    printf '  %s\n' "${differ[@]}" >&2
    printf 'Fix with: scripts/format.sh\n' >&2
    exit 1
  fi
  echo "format: ${#files[@]} files in the house style"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$clang_format" -i
fi
