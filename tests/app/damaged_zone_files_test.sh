#!/bin/sh
# A damaged file at the place's zone in the zone folder (TZDIR) never stops a start: a
# header whose counts the file cannot hold, a pipe or a link to one, a gigabyte file whose
# rule line has no end. Each start ends as asked, logs one line naming the zone and why,
# and shows the place's clock by ICU's rules for the zone.
# usage: damaged_zone_files_test.sh PROGRAM BUNDLE WORKDIR
set -u
. "$(dirname "$0")/program_test_setup.sh"
paris=/usr/share/zoneinfo/Europe/Paris
[ -f "$paris" ] || { echo "FAILED: no $paris to build the damaged files from"; exit 1; }
# The header of a zone file claiming 2^31-1 transitions, types and characters (each type
# with its two flags), and nothing more: 28 GiB of data by its counts.
huge_counts() {
  printf 'TZif'
  head -c 16 /dev/zero
  printf '\177\377\377\377\177\377\377\377\000\000\000\000\177\377\377\377\177\377\377\377\177\377\377\377'
}
for kind in huge-counts fifo link-to-fifo endless-rule-line; do
  zones=$work/$kind/zones
  mkdir -p "$zones/Europe" || exit 1
  cp /usr/share/zoneinfo/UTC "$zones/UTC" || exit 1
  case $kind in
    huge-counts) huge_counts >"$zones/Europe/Paris" ;;
    fifo) mkfifo "$zones/Europe/Paris" ;;
    link-to-fifo) mkfifo "$zones/pipe" && ln -s ../pipe "$zones/Europe/Paris" ;;
    endless-rule-line) head -c $(($(wc -c <"$paris") - 1)) "$paris" >"$zones/Europe/Paris" &&
      truncate -s 1G "$zones/Europe/Paris" ;;
  esac || exit 1
  log=$work/$kind/run.log
  # A start that hangs is ended, and fails.
  TZ=UTC TZDIR=$zones timeout -s KILL 120 "$program" --home "$work/$kind/home" --bundle "$bundle" --headless \
    --seconds 0.5 --date 2026-12-12T21:00:00Z --location 48.85,2.35,Europe/Paris 2>"$log"
  status=$?
  if [ "$status" != 0 ]; then
    fail "$kind: exit $status, $(tail -1 "$log")"
    continue
  fi
  grep -q "zone file of Europe/Paris .* is refused" "$log" || fail "$kind: no line says the zone file is refused"
  clock=$(sed -n "s/.*, \(.*\) on the place's clock.*/\1/p" "$log")
  [ "$clock" = "2026-12-12 22:00:00" ] || fail "$kind: the place's clock reads \"$clock\""
  rm -f "$zones/Europe/Paris"
done
[ "$failures" = 0 ] && echo "damaged zone files: every start went on"
[ "$failures" = 0 ]
