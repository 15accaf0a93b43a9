#!/usr/bin/env bash
# Installs every Debian package the build, the bundle and the tests need.
# Idempotent: packages already installed are skipped, and nothing is fetched when
# all are present. Package lists live in scripts/deps/*.txt (one per area); an
# area that needs more than apt-get (unpacking a package without installing its
# desktop dependencies, say) adds scripts/deps/<area>.sh, run afterwards.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export DEBIAN_FRONTEND=noninteractive

mapfile -t wanted < <(cat "$here"/deps/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$pkg")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_opts=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get "${apt_opts[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-deps: all ${#wanted[@]} packages present"
fi

for hook in "$here"/deps/*.sh; do
  [ -e "$hook" ] || continue
  bash "$hook"
done
