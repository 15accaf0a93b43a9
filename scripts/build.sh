#!/usr/bin/env bash
# Configures and builds the Release tree in build/ (host tools, bundle, program,
# tests, benchmarks). Extra arguments go to cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# clang builds this tree in about half of GCC's time and its code runs the tests as
# fast; it is the default when present and nothing else was asked for. A tree already
# configured keeps its compiler (cmake ignores CC/CXX once the cache exists).
if [ -z "${CC:-}" ] && [ -z "${CXX:-}" ] && command -v clang >/dev/null && command -v clang++ >/dev/null; then
  export CC=clang CXX=clang++
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
