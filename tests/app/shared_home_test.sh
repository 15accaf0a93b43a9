#!/bin/sh
# Homes another user of the computer prepared (here uid 65534, nobody): the program
# refuses them before it writes a byte, says why and exits 1, and what is there stays as
# it was. Without HOME the home is under the user's own home as the user database gives
# it, never in the shared temporary folder, where another user may have made one first.
# Handing files to another user takes root: as anybody else the script skips (77).
# usage: shared_home_test.sh PROGRAM BUNDLE WORKDIR
set -u
. "$(dirname "$0")/program_test_setup.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: needs root, to hand the fixtures to another user"
  exit 77
fi
other=65534
work=$(cd "$work" && pwd) # the links below name absolute paths

# Every file, folder and link under the folders named: owner, mode, link target.
state() { find "$@" -printf '%p %U %m %l\n' | sort; }
# Runs the program with the given home; its status in $status, its errors in $work/err.
run_with_home() {
  "$program" --home "$1" --bundle "$bundle" --headless --seconds 1 >"$work/out" 2>"$work/err"
  status=$?
}
# Makes folders of the other user's, open to all.
others_folders() {
  for f in "$@"; do
    mkdir -p "$f" && chown "$other:$other" "$f" && chmod 777 "$f" || fail "cannot prepare $f"
  done
}

# A home of another user's, open to all, with their link at the settings path into their
# own folder.
home=$work/theirs
others_folders "$home" "$home/Library" "$home/Library/Preferences" "$work/drop"
ln -s "$work/drop/settings.plist" "$home/Library/Preferences/org.velmora.Velmora.plist" &&
  chown -h "$other:$other" "$home/Library/Preferences/org.velmora.Velmora.plist" || fail "cannot prepare the link"
before=$(state "$home" "$work/drop")
run_with_home "$home"
[ "$status" = 1 ] || fail "another user's home: exit $status"
grep -q "the home folder cannot be used: $home belongs to user nobody" "$work/err" ||
  fail "another user's home: no reason given: $(head -3 "$work/err")"
[ "$(state "$home" "$work/drop")" = "$before" ] || fail "another user's home was changed"

# A home to be made in another user's folder open to all: nothing is made there.
others_folders "$work/open"
run_with_home "$work/open/velmora"
[ "$status" = 1 ] || fail "a home in a folder open to all: exit $status"
grep -q "the home folder cannot be used: $work/open can be changed by other users" "$work/err" ||
  fail "a home in a folder open to all: no reason given: $(head -3 "$work/err")"
[ -z "$(ls -A "$work/open")" ] || fail "something was made in another user's folder: $(ls -A "$work/open")"

# Without HOME, in a mount namespace of its own where /tmp and the user's home from the
# user database are empty: another user made the home the program used to fall back on
# (/tmp/.local/share/velmora), open to all, with a link at the settings path. The clone,
# the program, its bundle and this work folder may lie under either (a clone in the
# user's home or under /tmp): they are bound back in at their own names, and what the
# check of the shared folder finds of them is theirs, not the program's.
user_home=$(getent passwd "$(id -u)" | cut -d: -f6)
if [ -z "$user_home" ] || [ "$user_home" = / ] || ! unshare -m true 2>/dev/null; then
  echo "SKIPPED: no private mount namespace or no home for $(id -un) in the user database"
  exit 77
fi
clone=$(cd "$(dirname "$0")/../.." && pwd)
unshare -m bash -s "$program" "$bundle" "$work" "$user_home" "$other" "$clone" <<'EOF' || fail "without HOME: $(cat "$work/ns-log")"
program=$1 bundle=$2 work=$3 user_home=$4 other=$5
kept=("$(dirname "$program")" "$bundle" "$work" "$6")
exec >"$work/ns-log" 2>&1 # opened before the mounts: it stays this file
. "$6/tests/app/private_mounts.sh"
mount --make-rprivate / && empty_folder_keeping /tmp 1777 "${kept[@]}" &&
  empty_folder_keeping "$user_home" 700 "${kept[@]}" || exit 3
shared=/tmp/.local/share/velmora
for f in /tmp/.local /tmp/.local/share $shared $shared/Library $shared/Library/Preferences /tmp/drop; do
  mkdir "$f" && chown "$other:$other" "$f" && chmod 777 "$f" || exit 3
done
ln -s /tmp/drop/settings.plist $shared/Library/Preferences/org.velmora.Velmora.plist &&
  chown -h "$other:$other" $shared/Library/Preferences/org.velmora.Velmora.plist || exit 3
env -u HOME -u XDG_DATA_HOME -u VELMORA_HOME "$program" --bundle "$bundle" --headless --seconds 1 ||
  { echo "the program failed without HOME"; exit 1; }
mine=$user_home/.local/share/velmora/Library/Preferences/org.velmora.Velmora.plist
[ -f "$mine" ] || { echo "no settings in $mine"; exit 1; }
[ ! -e /tmp/drop/settings.plist ] || { echo "the settings were written into another user's folder"; exit 1; }
made=$(not_kept_under /tmp ! -user "$other")
[ -z "$made" ] || { echo "made in the shared folder: $made"; exit 1; }
[ "$(stat -c %a $shared)" = 777 ] || { echo "the shared folder was re-moded"; exit 1; }
exit 0
EOF

[ "$failures" = 0 ] && echo "homes of other users: all refused"
exit "$failures"
