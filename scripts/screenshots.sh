#!/usr/bin/env bash
# Writes the pictures of the user's guide (docs/images/*.png) with build/velmora: one
# place, one instant and one settings file, so that a picture changes only when the
# program does. The screens an option reaches are taken headless; the object page and
# the space view need a tap, so they are taken in a window on a private Xvfb display
# driven by xdotool (left out, with a line, when either is missing).
#   scripts/screenshots.sh [FOLDER]     (default docs/images; build first: scripts/run.sh --help)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/docs/images}"
program="$root/build/velmora"
if [ ! -x "$program" ]; then
  echo "screenshots.sh: no $program; build it first (scripts/run.sh --help)" >&2
  exit 1
fi
mkdir -p "$out"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Nothing is fetched: no server is named, so every list is what the bundle holds.
unset VELMORA_CONTENT_SERVER VELMORA_SHARE_SERVER VELMORA_SIMBAD_SERVER VELMORA_SKYSURVEY_SERVER \
  VELMORA_ANALYTICS_SERVER VELMORA_HOME VELMORA_BUNDLE
export TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8

# A home past its first run whose first-use hints were all seen, and whose icon bar no
# longer turns by itself to show that it can be swiped.
fresh_home() {
  local home="$work/home-$1"
  rm -rf "$home"
  mkdir -p "$home/Library/Preferences"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<plist version="1.0"><dict>'
    echo '<key>FullDefaultsReset</key><false/><key>VisibleOnly</key><true/>'
    echo '<key>CompassIsActivated</key><true/><key>FlatMode</key><false/>'
    echo '<key>ConstellationNameType</key><integer>1</integer>'
    echo '<key>HorizonSilhouetteType</key><integer>3</integer>'
    echo '<key>menuIconsHaveBeenSwappedOnce</key><true/>'
    for key in MenuContainer_help_iconSwipe MenuContainer_help_compassToggle MenuContainer_help_doubleTap \
      MenuClose_OrangeBar_help MenuClose_ActiveIcon_help CatalogsMenuIPhone_TextualSearch_help \
      DownloadsMenu_ProductDownload_help StoriesMenu_ProductDownload_help \
      LocationMenu_GeolocationButton_help LocationMenu_GoPortrait_help LocationMenu_LocationName_help \
      LocationMenu_RecentLocation_help LocationMenu_TouchModify_help SettingsMenu_Constellation_help \
      SettingsMenu_Horizon_help SettingsMenu_NightVision_help TelescopeMenu_Horizon_help \
      TelescopeMenu_SelectAndEditConfiguration_help; do
      echo "<key>$key</key><true/>"
    done
    echo '</dict></plist>'
  } >"$home/Library/Preferences/org.velmora.Velmora.plist"
  echo "$home"
}

# Paris, a winter evening: Orion high in the south.
sky=(--date 2026-02-15T21:00:00Z --location 48.85,2.35,Europe/Paris --scale 1)

shot() {  # NAME SECONDS OPTIONS...
  local name="$1" seconds="$2"
  shift 2
  if ! "$program" --home "$(fresh_home "$name")" "${sky[@]}" --headless --seconds "$seconds" \
    --screenshot "$out/$name.png" "$@" 2>"$work/log"; then
    cat "$work/log" >&2
    exit 1
  fi
  echo "screenshots.sh: $out/$name.png"
}

shot skymap-tablet 3 --look-at 83.8,-5.4
shot skymap-phone 3 --look-at 83.8,-5.4 --device iphone
shot browser-tablet 3 --search Orion
shot browser-phone 3 --search Orion --device iphone
shot stories-menu 3 --story-shop orion
shot story-reader 8 --story "$root/build/bundle/velmoraSampleStories/com.velmora.stories.orion,couch"

# The window's screens: each run's taps at fixed points (the screen is 1024 x 768 points
# at scale 1, the window's own size), the screen written when the run ends.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "screenshots.sh: no Xvfb or xdotool: the object page and the space view are left out" >&2
  exit 0
fi
display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
# A loaded machine can take seconds to bring the display up: wait for it, and say so when
# it never comes rather than let the program fail to open its window.
for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "screenshots.sh: the display $display did not come up in 20 s" >&2
  exit 1
fi

window_shot() {  # NAME SECONDS "X,Y[ X,Y...]" OPTIONS...: taps 2 s apart from the third second
  local name="$1" seconds="$2" taps="$3"
  shift 3
  "$program" --home "$(fresh_home "$name")" "${sky[@]}" --seconds "$seconds" \
    --screenshot "$out/$name.png" "$@" 2>"$work/log" &
  local run=$!
  local window="" _
  for _ in $(seq 100); do
    window="$(xdotool search --name '^Velmora$' 2>/dev/null | head -1)" || true
    [ -n "$window" ] || ! kill -0 "$run" 2>/dev/null && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    wait "$run" || true
    cat "$work/log" >&2
    echo "screenshots.sh: no window for $name" >&2
    exit 1
  fi
  sleep 3
  for tap in $taps; do
    xdotool mousemove --window "$window" "${tap%,*}" "${tap#*,}" click 1
    sleep 2
  done
  if ! wait "$run"; then
    cat "$work/log" >&2
    exit 1
  fi
  echo "screenshots.sh: $out/$name.png"
}

# The search's first row (Jupiter) opens its page.
window_shot object-page 8 "480,128" --search Jupiter
# The planet icon of the icon bar.
window_shot space-view 9 "48,425" --look-at 83.8,-5.4
