#!/usr/bin/env bash
# Installs what is needed, builds in Release and runs Velmora's main job.
# Arguments are passed to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
if [ -x "$root/build/velmora" ]; then
  exec "$root/build/velmora" "$@"
fi
# The application is not assembled yet: show what the build produced.
echo "velmora is not assembled yet; built so far:"
find "$root/build" -maxdepth 3 -name 'libvelmora_*.a' -printf '  %f\n' | sort
if [ -x "$root/build/tools/bundlegen" ]; then
  exec "$root/build/tools/bundlegen" --bundle "$root/build/bundle" --verify --stats
fi
