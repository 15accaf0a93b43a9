#!/usr/bin/env bash
# Unpacks the Natural Earth land outlines (public domain) that the world map of the
# location menu is drawn from: the npm package world-atlas, fetched with npm's own client
# and kept unpacked, TopoJSON files only. Idempotent.
set -euo pipefail
cache="${VELMORA_DEPS_CACHE:-/var/cache/velmora-deps}"
version="2.0.2"
target="$cache/world-atlas"
probe="$target/land-50m.json"
[ -f "$probe" ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! command -v npm >/dev/null; then
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=3 install -y -qq --no-install-recommends npm
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "install-deps: unpacking world-atlas $version into $target"
(cd "$work" && npm pack "world-atlas@$version" --silent >/dev/null)
tar -xzf "$work/world-atlas-$version.tgz" -C "$work"
"${sudo_cmd[@]}" mkdir -p "$cache"
"${sudo_cmd[@]}" rm -rf "$target.tmp"
"${sudo_cmd[@]}" mv "$work/package" "$target.tmp"
"${sudo_cmd[@]}" rm -rf "$target"
"${sudo_cmd[@]}" mv "$target.tmp" "$target"
test -f "$probe"
