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

# A home in another user's folder that others cannot write (0755, or sticky 1777): its
# owner could still rename it and put a link in its place during the run.
mkdir -p "$work/sticky" && chown "$other:$other" "$work/sticky" && chmod 1777 "$work/sticky" &&
  mkdir "$work/sticky/mine" && others_folders "$work/theirs755" && chmod 755 "$work/theirs755" ||
  fail "cannot prepare the folders of another user's"
for home in "$work/theirs755/velmora" "$work/sticky/mine/velmora"; do
  above=$(dirname "$home")
  [ "$above" = "$work/sticky/mine" ] && above=$work/sticky
  run_with_home "$home"
  [ "$status" = 1 ] || fail "a home in $above: exit $status"
  grep -q "the home folder cannot be used: $above belongs to user nobody (uid 65534), who can rename" "$work/err" ||
    fail "a home in $above: no reason given: $(head -3 "$work/err")"
  [ ! -e "$home" ] || fail "a home was made in $above"
done

# As root with another user's HOME (sudo -E): refused, saying what to do, and no
# root-owned ~/.local left in that user's home.
others_folders "$work/alice" && chmod 755 "$work/alice" || fail "cannot prepare another user's home"
env -u VELMORA_HOME -u XDG_DATA_HOME HOME="$work/alice" SUDO_USER=alice "$program" --bundle "$bundle" --headless \
  --seconds 1 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "another user's HOME as root: exit $status"
grep -q "$work/alice belongs to user nobody (uid 65534).*as root, give a home of root's own with --home" "$work/err" ||
  fail "another user's HOME as root: no reason given: $(head -3 "$work/err")"
[ -z "$(ls -A "$work/alice")" ] || fail "made in another user's home: $(ls -A "$work/alice")"

# A folder above the home writable by its group: the user's own group (nobody else in
# it) is no danger; a group another user is in is refused with the command that helps.
mkdir -p "$work/own group" "$work/shared group" && chgrp "$(id -g)" "$work/own group" &&
  chgrp "$(id -g "$other")" "$work/shared group" && chmod 775 "$work/own group" "$work/shared group" ||
  fail "cannot prepare the group-writable folders"
run_with_home "$work/own group/velmora"
[ "$status" = 0 ] || fail "a home below a folder of the user's own group: exit $status: $(head -3 "$work/err")"
run_with_home "$work/shared group/velmora"
[ "$status" = 1 ] || fail "a home below a folder of a shared group: exit $status"
grep -q "$work/shared group can be changed by other users: the members of group .*nobody.*(run chmod g-w '$work/shared group')" \
  "$work/err" || fail "a home below a folder of a shared group: no advice that helps: $(head -3 "$work/err")"
! grep -q -- "--home" "$work/err" || fail "a home below a folder of a shared group: advice that cannot help"

# A home an earlier version left open, in which another user put links to a folder of
# the user's at the folders the product managers make, walk and prune: the program runs,
# the folders are the user's alone, the links are set aside, and the user's folder, with
# folders named like products, is as it was.
home=$work/left-open
mkdir -p "$work/users-files/org.mozilla.firefox" "$work/users-files/com.example.Notes" &&
  echo "the user's notes" >"$work/users-files/com.example.Notes/notes.txt" || fail "cannot prepare the user's files"
for f in "" /Caches /Caches/Products /Caches/ShopProducts /Caches/ShopProducts/ExtensionsFolder /Caches/FilesRepository; do
  mkdir -p "$home$f" && chmod 777 "$home$f" || fail "cannot prepare $home$f"
done
for link in Caches/Products/StoriesFolder Caches/ShopProducts/ExtensionsFolder/org.mozilla.firefox \
  Caches/FilesRepository/ExtensionsFolder Caches/VelmoraShareRemenantCache; do
  ln -s "$work/users-files" "$home/$link" && chown -h "$other:$other" "$home/$link" || fail "cannot plant $link"
done
before=$(state "$work/users-files")
run_with_home "$home"
[ "$status" = 0 ] || fail "a home left open: exit $status: $(head -3 "$work/err")"
[ "$(state "$work/users-files")" = "$before" ] || fail "the user's files changed through another user's link"
[ "$(grep -c "was put in the home by another user: set aside unread" "$work/err")" = 4 ] ||
  fail "the links were not set aside: $(head -5 "$work/err")"
open=$(find "$home" -type d -perm /077)
[ -z "$open" ] || fail "folders of the home left open: $open"

# The same home left open, its folders writable by a group a member of which gave two
# files of the user's second names (hard links) at the usage store's journal names: the
# program runs and reports as before, the names are set aside, and the user's files are
# as they were.
for name in shm wal; do
  printf 'the user'"'"'s %s file' "$name" >"$work/users-files/$name.txt" || fail "cannot prepare the user's $name file"
  rm -f "$home/Library/analytics-v3.sql-$name"
  ln "$work/users-files/$name.txt" "$home/Library/analytics-v3.sql-$name" || fail "cannot link at -$name"
done
chmod 775 "$home/Library" || fail "cannot open $home/Library"
before=$(state "$work/users-files"; md5sum "$work/users-files/"*.txt)
run_with_home "$home"
[ "$status" = 0 ] || fail "a home with links at the store's journal names: exit $status: $(head -3 "$work/err")"
[ "$(state "$work/users-files"; md5sum "$work/users-files/"*.txt)" = "$before" ] ||
  fail "the user's files changed through their second names at the store's journal names"
for name in shm wal; do
  [ "$(stat -c %i "$home/Library/analytics-v3.sql-$name (another user's)" 2>/dev/null)" = \
    "$(stat -c %i "$work/users-files/$name.txt")" ] || fail "the link at -$name was not set aside"
done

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
