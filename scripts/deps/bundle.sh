#!/usr/bin/env bash
# Unpacks data packages whose dependencies would bring a desktop toolkit, without
# installing them: kstars-data (OpenNGC, comet and asteroid elements) and gpredict
# (satellite element sets and their groups). Idempotent.
set -euo pipefail
cache="${VELMORA_DEPS_CACHE:-/var/cache/velmora-deps}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" mkdir -p "$cache"

# unpack PACKAGE FILE-THAT-MUST-EXIST
unpack() {
  local package="$1" probe="$2"
  local target="$cache/$package"
  if [ -f "$target/$probe" ]; then
    return 0
  fi
  local work
  work="$(mktemp -d)"
  chmod 755 "$work"
  echo "install-deps: unpacking $package into $target"
  (cd "$work" && apt-get -o Acquire::Retries=3 download "$package" >/dev/null) || {
    "${sudo_cmd[@]}" apt-get -o Acquire::Retries=3 update -qq
    (cd "$work" && apt-get -o Acquire::Retries=3 download "$package" >/dev/null)
  }
  "${sudo_cmd[@]}" rm -rf "$target.tmp"
  "${sudo_cmd[@]}" dpkg-deb -x "$work"/"${package}"_*.deb "$target.tmp"
  rm -rf "$work"
  "${sudo_cmd[@]}" rm -rf "$target"
  "${sudo_cmd[@]}" mv "$target.tmp" "$target"
  test -f "$target/$probe"
}

unpack kstars-data usr/share/kstars/OpenNGC.kscat
unpack gpredict usr/share/gpredict/data/satdata/satellites.dat
