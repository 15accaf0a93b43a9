#!/usr/bin/env bash
# Runs the tests that hide folders in private mount namespaces (the home and the
# temporary folder made empty around the program) from each place a clone may lie: the
# user's home from the user database, /tmp, a folder whose name holds a space, and a
# folder elsewhere (/var/tmp). Built once, in build/ (scripts/build.sh with
# -DVELMORA_TESTS=ON); the program, its bundle and the test programs are copied to each
# place and run from there, with their work folders there. Needs root, as those tests do.
# usage: scripts/test-places.sh [PLACE...]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
for f in velmora bundle tests/platform/foundation/velmora_platform_foundation_tests; do
  [ -e "$build/$f" ] || { echo "no $build/$f: build the tests first (scripts/build.sh -DVELMORA_TESTS=ON)"; exit 2; }
done
user_home=$(getent passwd "$(id -u)" | cut -d: -f6)
if [ $# -gt 0 ]; then places=("$@"); else places=("$user_home" /tmp "/tmp/a folder with spaces" /var/tmp); fi
failed=0
for place in "${places[@]}"; do
  mkdir -p "$place" || exit 2
  at=$(mktemp -d "$place/velmora-places.XXXXXX") || exit 2
  cp -a "$build/velmora" "$build/bundle" "$build/tests/platform/foundation/velmora_platform_foundation_tests" "$at/"
  mkdir -p "$at/src" && cp -a "$root/tests" "$root/scripts" "$at/src/"
  result=passed
  (cd "$at" && ./velmora_platform_foundation_tests --gtest_filter='Paths.*' >"$at/paths.log" 2>&1) ||
    { result=failed; sed -n '/FAILED\|Failure/,+3p' "$at/paths.log" | head -20; }
  sh "$at/src/tests/app/run_program_test.sh" "$at/src/tests/app/shared_home_test.sh" "$at/velmora" "$at/bundle" \
    "$at/shared-home" >"$at/shared-home.log" 2>&1 || { result=failed; cat "$at/shared-home.log"; }
  grep -h "SKIPPED\|Skipped" "$at/paths.log" "$at/shared-home.log" && result="$result (with a skip)"
  echo "== from $at: $result"
  [ "$result" = passed ] || failed=$((failed + 1))
  rm -rf "$at"
  [ "$place" != "/tmp/a folder with spaces" ] || rmdir "$place" 2>/dev/null
done
exit "$failed"
