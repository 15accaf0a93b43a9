#!/bin/sh
# A new user's first runs with every server unset: the home's files are its owner's
# alone (a settings file an earlier version left open narrowed), the README names what
# the home's Library holds, and the log holds no credential and no line a user would
# take for a fault that is none.
# usage: first_run_test.sh PROGRAM BUNDLE WORKDIR README
set -u
. "$(dirname "$0")/program_test_setup.sh"
readme=$4
unset VELMORA_CONTENT_SERVER VELMORA_SHARE_SERVER VELMORA_SIMBAD_SERVER VELMORA_SKYSURVEY_SERVER \
  VELMORA_ANALYTICS_SERVER VELMORA_DEBUG
umask 022 # the usual one: what the program makes private, it makes so itself

home=$work/home
run() {
  "$program" --home "$home" --bundle "$bundle" --headless "$@" >>"$work/log" 2>&1 || fail "the program failed: $*"
}
run --seconds 2
run --seconds 2 --story-shop orion
# Some files and folders of the home's owner, none of anybody else's.
open=$(find "$home" \( -type f ! -perm 600 \) -o \( -type d ! -perm 700 \))
[ -z "$open" ] || fail "open to others: $(echo "$open" | head -5)"
[ -f "$home/Library/Preferences/org.velmora.Velmora.plist" ] || fail "no settings file"

# The README names every file the Library holds (SQLite's -shm and -wal with their store).
for f in "$home"/Library/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f" | sed 's/-\(shm\|wal\)$//')
  grep -qF "Library/$name" "$readme" || fail "the README does not name Library/$name"
done

# A settings file left readable by everybody, with the photo-sharing password in it.
settings=$home/Library/Preferences/org.velmora.Velmora.plist
sed 's|<dict>|<dict><key>VelmoraSharePassword</key><string>hunter2-secret</string>|' "$settings" >"$work/s" &&
  cp "$work/s" "$settings" && chmod 644 "$settings" && chmod 755 "$home" "$home/Library" || fail "cannot seed"
run --seconds 1
[ "$(stat -c %a "$settings")" = 600 ] || fail "the settings file stays $(stat -c %a "$settings")"
[ "$(stat -c %a "$home")" = 700 ] || fail "the home stays $(stat -c %a "$home")"
grep -q hunter2-secret "$settings" || fail "the password was lost"

# The log: no credential, no developer's trace, no fault where there is none.
for bad in 'password=' 'key=' 'code=' 'hunter2' 'full reset' 'viewWillAppear' 'simbadRequesterHasFailed' \
  'displayStoryWithReference' 'no picture' ':handleTimeOut:'; do
  if grep -qF "$bad" "$work/log"; then fail "the log holds \"$bad\": $(grep -F "$bad" "$work/log" | head -1)"; fi
done

[ "$failures" = 0 ] && echo "first run: all good"
exit "$failures"
