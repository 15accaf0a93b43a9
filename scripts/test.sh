#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through CTest, each
# test program as one process (the long sky-map program as a few), in a shuffled order.
# With VELMORA_SANITIZE=1 or CI set, the same tests run once more in an AddressSanitizer
# + UBSan build that reuses the Release tree's host tools and bundle, and holds the fuzz
# entry points too; each of these then runs a few seconds. That tree compiles at the
# lowest priority while the Release tests run, which leave much of the machine idle.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
t0=$(date +%s)
stage_start=$t0
stage() {
  local now; now=$(date +%s)
  echo "== $1 took $((now - stage_start)) s (total $((now - t0)) s)"
  stage_start=$now
}

# Every case that skipped in a test run, with the reason it gave, so that nothing goes
# unrun unseen (CTest shows the output of failed programs only).
report_skips() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk '/: Skipped$/ { if ((getline reason) > 0) why = reason; next }
       /^\[  SKIPPED \] [A-Za-z0-9_]+\.[A-Za-z0-9_\/]+ \(/ { n++; list = list "   " $4 ": " why "\n"; why = "" }
       END { if (n) printf "== %d case(s) skipped in %s:\n%s", n, dir, list; else printf "== no case skipped in %s\n", dir }' \
    dir="$(basename "$1")" "$log"
}

# The cases that crashed a test program, each with the first lines of its stack, last in
# the log, where a shortened log still shows them (CTest prints a crashed program's output
# in the middle of the others').
report_crashes() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  grep -A 12 -F '[  CRASH   ]' "$log" | sed 's/^/   /' | { grep . && echo "== the crashes above, in $(basename "$1")"; } || true
}

"$root/scripts/install-deps.sh"
stage "install-deps"

# The house style first: a difference fails at once, with the command that fixes it.
"$root/scripts/format.sh" --check
stage "format check"

# Both trees compile the libraries sixteen files to a unit: on two cores that builds
# each tree about a tenth faster than eight, which stays the default for the shorter
# rebuilds after an edit (every unit of eight lies within one of sixteen, so what clashes
# there clashes here too).
unity=-DVELMORA_UNITY_BATCH=16
"$root/scripts/build.sh" -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON -DVELMORA_HOST_TOOLS=ON "$unity"
stage "release build"

# The fuzz entry points (tests/fuzz) are built in the sanitizer tree, whose libraries
# then carry the fuzzer's coverage as well, when clang can build fuzzers.
fuzz_seconds="${VELMORA_FUZZ_SECONDS:-5}"
fuzz=OFF
if [ "$fuzz_seconds" != "0" ] && command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null; then
  fuzz=ON
fi
sanitize=0
if [ "${VELMORA_SANITIZE:-0}" = "1" ] || [ -n "${CI:-}" ]; then sanitize=1; fi

# The sanitizer tree builds beside the release tests, at the lowest priority: the tests
# leave part of the processors idle while they wait (for servers, timers, other
# processes), and the build takes that part without slowing them. Built with clang: it
# compiles this tree in about two thirds of GCC's time, and line tables are all that
# sanitizer reports need. (clang comes with the fuzz packages.)
asan_build_pid=""
if [ "$sanitize" = "1" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ="$fuzz" -DVELMORA_HOST_TOOLS=OFF -DVELMORA_BENCH=OFF "$unity" \
    -DVELMORA_BUNDLE_DIR="$root/build/bundle" -DVELMORA_HOST_TOOLS_DIR="$root/build/tools" >/dev/null
  nice -n 19 cmake --build "$root/build-asan" -j"$jobs" >"$root/build-asan/build.log" 2>&1 &
  asan_build_pid=$!
fi

# Each test program runs as one process (its cases each start from a clean state), in
# an order shuffled by a fixed seed: a case that leans on another's leftovers fails here
# the same way on every machine. VELMORA_TEST_SEED picks another order.
seed="${VELMORA_TEST_SEED:-20261213}"
echo "== release tests shuffled with seed $seed (GTEST_RANDOM_SEED=$seed GTEST_SHUFFLE=1 reruns this order)"
release_status=0
(cd "$root/build" && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed" ctest -j"$jobs" --output-on-failure --timeout 900) ||
  release_status=$?
if [ "$release_status" != "0" ]; then
  report_crashes "$root/build"
  [ -z "$asan_build_pid" ] || kill "$asan_build_pid" 2>/dev/null || true
  exit "$release_status"
fi
report_skips "$root/build"
stage "release tests"

if [ "$sanitize" = "1" ]; then
  build_status=0
  wait "$asan_build_pid" || build_status=$?
  if [ "$build_status" != "0" ]; then
    tail -n 60 "$root/build-asan/build.log"
    echo "== sanitizer build failed (whole log: build-asan/build.log)"
    exit "$build_status"
  fi
  stage "sanitizer build (what was left of it after the release tests)"
  (cd "$root/build-asan" && ctest -j"$jobs" --output-on-failure --timeout 1200 ${VELMORA_SANITIZE_TESTS:+-R "$VELMORA_SANITIZE_TESTS"}) || {
    status=$?
    report_crashes "$root/build-asan"
    exit "$status"
  }
  report_skips "$root/build-asan"
  stage "sanitizer tests"
  fuzz_tree="$root/build-asan"
else
  fuzz_tree=""  # scripts/fuzz.sh builds its own tree
fi

# A short run of every fuzz entry point, seeded from the bundle: VELMORA_FUZZ_SECONDS
# each (5 by default; 0 skips them).
if [ "$fuzz" = "ON" ]; then
  VELMORA_FUZZ_BUILD_DIR="$fuzz_tree" "$root/scripts/fuzz.sh" "$fuzz_seconds" "$root/build/bundle"
  stage "fuzz runs"
else
  echo "== fuzz runs skipped (VELMORA_FUZZ_SECONDS=0, or no clang able to build fuzzers)"
fi
echo "== all stages passed in $(( $(date +%s) - t0 )) s"
