#!/bin/sh
# --date names an instant: the same --date under four computer time zones gives the
# same Julian date, the same screen and the same clock (the place's), for places in
# three zones. Without --date the map shows the present instant, whatever the zones.
# usage: same_instant_test.sh PROGRAM BUNDLE WORKDIR
set -u
. "$(dirname "$0")/program_test_setup.sh"
date=2026-12-12T21:00:00Z
# 2026-12-12 21:00 UTC on each place's clock.
clock_of() {
  case $1 in
    *Europe/Paris) echo "2026-12-12 22:00:00" ;;
    *America/New_York) echo "2026-12-12 16:00:00" ;;
    *Asia/Kolkata) echo "2026-12-13 02:30:00" ;;
  esac
}
# Every run starts from a copy of one home whose first-use help was seen: on a first
# start the icon bar's demonstration turns the bar on a timer from the moment the bar is
# made, so a start that took longer (a busy machine) would be shown further into it.
seen=$work/help-seen
"$program" --home "$seen" --bundle "$bundle" --headless --date "$date" 2>"$seen.log" ||
  { fail "the first start: $(tail -1 "$seen.log")"; exit 1; }
settings=$seen/Library/Preferences/org.velmora.Velmora.plist
help=
for key in menuIconsHaveBeenSwappedOnce MenuContainer_help_iconSwipe MenuContainer_help_compassToggle \
  MenuContainer_help_doubleTap; do
  grep -q "<key>$key</key>" "$settings" && { echo "FAILED: the settings already hold $key"; exit 1; }
  help="$help<key>$key</key><true/>"
done
sed -i "0,/<dict>/s||<dict>$help|" "$settings" || exit 1
for place in 48.85,2.35,Europe/Paris 40.71,-74.01,America/New_York 22.57,88.36,Asia/Kolkata; do
  first=
  for zone in UTC Europe/Paris America/Santiago Asia/Tokyo; do
    run=$work/$(echo "$place-$zone" | tr '/,' '__')
    cp -R "$seen" "$run" || exit 1
    TZ=$zone "$program" --home "$run" --bundle "$bundle" --headless --date "$date" --location "$place" \
      --screenshot "$run.png" 2>"$run.log"
    status=$?
    jd=$(sed -n 's/.*the map shows JD \([0-9.]*\).*/\1/p' "$run.log")
    if [ "$status" != 0 ] || [ -z "$jd" ]; then
      fail "$place under TZ=$zone: exit $status, $(tail -1 "$run.log")"
      continue
    fi
    # 2026-12-12 21:00 UTC
    if [ "$jd" != 2461387.375000 ]; then
      fail "$place under TZ=$zone shows JD $jd"
    fi
    clock=$(sed -n "s/.*, \(.*\) on the place's clock.*/\1/p" "$run.log")
    if [ "$clock" != "$(clock_of "$place")" ]; then
      fail "$place under TZ=$zone reads \"$clock\" on the place's clock"
    fi
    if [ -z "$first" ]; then
      first=$run.png
    elif ! cmp -s "$first" "$run.png"; then
      fail "$place under TZ=$zone: the screen differs from under TZ=UTC"
    fi
  done
done
# Now: the map's Julian date is the present one (give or take the run's start), with the
# place in Paris and the computer in Greenwich's zone or in Tokyo's.
for zone in UTC Asia/Tokyo; do
  run=$work/now-$(echo "$zone" | tr '/' '_')
  before=$(date +%s)
  TZ=$zone "$program" --home "$run" --bundle "$bundle" --headless --location 48.85,2.35,Europe/Paris \
    --seconds 0.1 2>"$run.log"
  status=$?
  after=$(date +%s)
  jd=$(sed -n 's/.*the map shows JD \([0-9.]*\).*/\1/p' "$run.log")
  if [ "$status" != 0 ] || [ -z "$jd" ] ||
    ! awk -v jd="$jd" -v a="$before" -v b="$after" \
      'BEGIN { exit !(jd >= 2440587.5 + (a - 1) / 86400 && jd <= 2440587.5 + (b + 1) / 86400) }'; then
    fail "now under TZ=$zone: exit $status, JD \"$jd\" outside $before..$after"
  fi
done
[ "$failures" = 0 ] && echo "same instant in every zone: all good"
exit "$failures"
