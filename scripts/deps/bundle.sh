#!/usr/bin/env bash
# Unpacks the OpenNGC database of the kstars-data package without installing the
# package, whose dependencies would bring a desktop toolkit. Idempotent.
set -euo pipefail
cache="${VELMORA_DEPS_CACHE:-/var/cache/velmora-deps}"
target="$cache/kstars-data"
if [ -f "$target/usr/share/kstars/OpenNGC.kscat" ]; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" mkdir -p "$cache"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
echo "install-deps: unpacking kstars-data into $target"
(cd "$work" && apt-get -o Acquire::Retries=3 download kstars-data >/dev/null) || {
  "${sudo_cmd[@]}" apt-get -o Acquire::Retries=3 update -qq
  (cd "$work" && apt-get -o Acquire::Retries=3 download kstars-data >/dev/null)
}
"${sudo_cmd[@]}" rm -rf "$target.tmp"
"${sudo_cmd[@]}" dpkg-deb -x "$work"/kstars-data_*.deb "$target.tmp"
"${sudo_cmd[@]}" rm -rf "$target"
"${sudo_cmd[@]}" mv "$target.tmp" "$target"
test -f "$target/usr/share/kstars/OpenNGC.kscat"
