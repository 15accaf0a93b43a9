#!/usr/bin/env bash
# Installs what is needed, builds the program and its bundle in Release and runs
# velmora: in a window when a display is present, otherwise headless, writing the
# screen to velmora.png. Arguments are passed to the program, e.g.
#   scripts/run.sh --date 2026-03-20T21:30:00Z --location 48.85,2.35,Europe/Paris
#   scripts/run.sh --device iphone --orientation portrait --scale 2
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Only the program and its bundle (the tests and benchmarks are scripts/test.sh's).
. "$root/scripts/compiler.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(velmora)
# The bundle's target exists unless the tree was configured without the host tools. The
# list is read whole: a reader that stops at the first match (grep -q in a pipe) would
# kill cmake with SIGPIPE half-way through its output.
target_list="$(cmake --build "$root/build" --target help)"
if [[ $'\n'"$target_list" == *$'\n'"velmora_bundle: "* ]]; then targets+=(velmora_bundle); fi
cmake --build "$root/build" -j"$(nproc)" --target "${targets[@]}"
program="$root/build/velmora"
if [ ! -x "$program" ]; then
  echo "run.sh: the build did not produce $program" >&2
  exit 1
fi
headless=0
for arg in "$@"; do
  [ "$arg" = "--headless" ] && headless=1
done
if [ "$headless" = "0" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$program" "$@"
fi
# No display: run the main loop a few seconds, then write the screen.
shot="$PWD/velmora.png"
extra=()
if [ "$headless" = "0" ]; then
  extra=(--headless --seconds 2 --screenshot "$shot")
else
  for arg in "$@"; do
    [ "$arg" = "--screenshot" ] && shot="" && break
  done
  [ -n "$shot" ] && extra=(--screenshot "$shot")
fi
# The program says where it wrote the screenshot.
exec "$program" "$@" "${extra[@]}"
