#!/usr/bin/env bash
# Wake-ups and processor time of the program's window host while nothing happens: the
# program opens its window on a virtual X server, settles, and is then watched for a
# number of idle seconds. Prints the main thread's wake-ups (its context switches) per
# second and the whole process's processor time as a share of one core, for two
# homes: a first start (the first-use help and the icon bar's demonstration showing)
# and a start where the help was acknowledged (the map alone).
#
#   bench/process/idle.sh [VELMORA [SECONDS [DISPLAY_NUMBER]]]
#
# VELMORA defaults to build/velmora, with the bundle beside it; without a display number
# the virtual server takes a free one. Needs Xvfb and python3.
# The content server is a loopback port nothing answers on. Pin it (taskset -c 2,3) and
# read it next to the machine's load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
program="${1:-$root/build/velmora}"
seconds="${2:-5}"
display="${3:-}"
bundle="$(dirname "$program")/bundle"
[ -d "$bundle" ] || bundle="$root/build/bundle"
work="$(mktemp -d /tmp/velmora-idle-XXXXXX)"
if [ -n "$display" ]; then
  Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
else
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
fi
xvfb=$!
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 600); do  # up to 60 s: a busy machine starts the server late
  [ -z "$display" ] && [ -s "$work/display" ] && display="$(cat "$work/display")"
  [ -n "$display" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display" EGL_PLATFORM=surfaceless VELMORA_CONTENT_SERVER=http://127.0.0.1:9/

settle=4
watch() {  # watch LABEL HOME : starts the program and prints its idle cost
  "$program" --home "$2" --bundle "$bundle" --seconds $((settle + seconds + 5)) >/dev/null 2>&1 &
  app=$!
  sleep "$settle"
  local status="/proc/$app/task/$app/status"
  switches() { awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }' "$status"; }
  ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
  local s0 t0 s1 t1
  s0=$(switches) t0=$(ticks)
  sleep "$seconds"
  s1=$(switches) t1=$(ticks)
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
  awk -v label="$1" -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v d="$seconds" \
    'BEGIN { printf "%-26s %6.1f main-thread wake-ups a second, %5.2f %% of a core (%d s)\n", label, s / d, 100 * t / hz / d, d }'
}

watch "first start (help shows)" "$work/first"
# The help acknowledged and the icon bar swiped once, as a user leaves them.
python3 - "$work/first/Library/Preferences/org.velmora.Velmora.plist" <<'PY'
import plistlib, sys
path = sys.argv[1]
with open(path, "rb") as f:
    settings = plistlib.load(f)
for key in ("menuIconsHaveBeenSwappedOnce", "MenuContainer_help_iconSwipe", "MenuContainer_help_compassToggle",
            "MenuContainer_help_doubleTap"):
    settings[key] = True
with open(path, "wb") as f:
    plistlib.dump(settings, f)
PY
watch "map alone (help seen)" "$work/first"
