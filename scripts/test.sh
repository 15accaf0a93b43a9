#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through CTest.
# With VELMORA_SANITIZE=1 or CI set, the same tests run once more in an
# AddressSanitizer + UBSan build that reuses the Release tree's host tools and bundle.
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

"$root/scripts/install-deps.sh"
stage "install-deps"

# The house style first: a difference fails at once, with the command that fixes it.
"$root/scripts/format.sh" --check
stage "format check"

"$root/scripts/build.sh" -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON -DVELMORA_HOST_TOOLS=ON
stage "release build"

(cd "$root/build" && ctest -j"$jobs" --output-on-failure --timeout 600)
stage "release tests"

if [ "${VELMORA_SANITIZE:-0}" = "1" ] || [ -n "${CI:-}" ]; then
  # Built with clang: it compiles this tree in about two thirds of GCC's time, and line
  # tables are all that sanitizer reports need. (clang comes with the fuzz packages.)
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DVELMORA_SANITIZE=ON -DVELMORA_HOST_TOOLS=OFF -DVELMORA_BENCH=OFF \
    -DVELMORA_BUNDLE_DIR="$root/build/bundle" -DVELMORA_HOST_TOOLS_DIR="$root/build/tools" >/dev/null
  cmake --build "$root/build-asan" -j"$jobs"
  stage "sanitizer build"
  (cd "$root/build-asan" && ctest -j"$jobs" --output-on-failure --timeout 900 ${VELMORA_SANITIZE_TESTS:+-R "$VELMORA_SANITIZE_TESTS"})
  stage "sanitizer tests"
fi

# A short run of every fuzz entry point (tests/fuzz), seeded from the bundle, when
# clang can build fuzzers. VELMORA_FUZZ_SECONDS per entry point (10 by default: thirteen
# of them stay within about two and a half minutes of a CI run); 0 skips them.
fuzz_seconds="${VELMORA_FUZZ_SECONDS:-10}"
if [ "$fuzz_seconds" != "0" ] && command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null; then
  "$root/scripts/fuzz.sh" "$fuzz_seconds" "$root/build/bundle"
  stage "fuzz build and runs"
else
  echo "== fuzz runs skipped (VELMORA_FUZZ_SECONDS=0, or no clang able to build fuzzers)"
fi
echo "== all stages passed in $(( $(date +%s) - t0 )) s"
