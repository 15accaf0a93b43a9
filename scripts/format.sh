#!/usr/bin/env bash
# Formats the C++ sources with the house style (.clang-format).
#   scripts/format.sh           rewrites every file that differs
#   scripts/format.sh --check   changes nothing; lists the files that differ and fails
# Generated sources (marked "Do not edit") and the theory tables are left as generated.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
clang_format="${CLANG_FORMAT:-clang-format}"
mapfile -t candidates < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' \
                                          'tools/*.h' 'tools/*.cpp' | grep -v '^src/ephemeris/tables/')
# One awk over every file finds the generated ones (their first five lines say so).
mapfile -t generated < <(awk 'FNR <= 5 && /Do not edit/ { print FILENAME; nextfile }' "${candidates[@]}")
mapfile -t files < <(printf '%s\n' "${candidates[@]}" | grep -vxF -f <(printf '%s\n' "${generated[@]}" "") || true)
if [ "${1:-}" = "--check" ]; then
  # Batches in parallel; clang-format names each file that differs in its diagnostics.
  status=0
  out=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 25 "$clang_format" --dry-run --Werror 2>&1 >/dev/null) ||
    status=$?
  mapfile -t differ < <(printf '%s\n' "$out" | sed -nE 's/^(.+):[0-9]+:[0-9]+: error: .*clang-format-violations.*/\1/p' | sort -u)
  if [ ${#differ[@]} -gt 0 ]; then
    printf 'Not in the house style:\n' >&2
    printf '  %s\n' "${differ[@]}" >&2
    printf 'Fix with: scripts/format.sh\n' >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$out" >&2
    echo "format: $clang_format failed" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files in the house style"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$clang_format" -i
fi
