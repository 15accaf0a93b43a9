#!/bin/sh
# The screenshot goes where the user points it, as a shell's redirect would: appended to
# a log (>> with --screenshot /dev/stdout) after its earlier lines, through a pipe (|),
# into a descriptor the shell opened (3>) but never one the program opened for itself,
# into what another process's descriptor holds (/proc/<pid>/fd/1: its file appended to,
# its pipe), with the mode the user's umask gives (not the home's private one), and, run as root,
# into a colleague's set-group-ID folder of a group and into a folder of one's own shared
# with a group.
# usage: screenshot_output_test.sh PROGRAM BUNDLE WORKDIR
set -u
. "$(dirname "$0")/program_test_setup.sh"

# Runs the program headless, the options given after its home's name; its status in
# $status, its log in $work/NAME.err.
run() {  # NAME OPTIONS...
  name=$1
  shift
  "$program" --home "$work/home" --bundle "$bundle" --headless --date 2026-03-20T21:30:00Z \
    --location 48.85,2.35,Europe/Paris "$@" 2>"$work/$name.err"
  status=$?
}
# True when the file holds a whole PNG from byte OFFSET on: its signature, then its
# end chunk as its last bytes.
png_from() {  # FILE OFFSET
  [ "$(od -An -tx1 -j "$2" -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] &&
    [ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 49454e44ae426082 ]
}

# Appended to a log: its earlier lines stay, the picture after them.
printf 'first line\nsecond line\n' >"$work/log.txt"
run append --screenshot /dev/stdout >>"$work/log.txt"
[ "$status" = 0 ] || fail "appended: exit $status: $(tail -2 "$work/append.err")"
[ "$(head -2 "$work/log.txt")" = "$(printf 'first line\nsecond line')" ] || fail "appended: the log's earlier lines are gone"
png_from "$work/log.txt" 23 || fail "appended: no whole picture after the log's lines"

# Through a pipe: the picture comes out of it.
run pipe --screenshot /dev/stdout | cat >"$work/piped.png"
[ "$status" = 0 ] || fail "piped: exit $status: $(tail -2 "$work/pipe.err")"
png_from "$work/piped.png" 0 || fail "piped: no picture came through the pipe: $(tail -2 "$work/pipe.err")"

# A descriptor the shell handed the program (3>), and none it opened for itself since.
run given --screenshot /dev/fd/3 3>"$work/given.png"
[ "$status" = 0 ] || fail "3>: exit $status: $(tail -2 "$work/given.err")"
png_from "$work/given.png" 0 || fail "3>: no picture in the file the shell opened"
for n in 3 4 5 6 7 8 9; do
  run "own$n" --screenshot "/proc/self/fd/$n" 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
  [ "$status" = 1 ] || fail "descriptor $n, not handed to the program: exit $status"
  grep -q "picture not written: /proc/self/fd/$n names no descriptor the program was started with" "$work/own$n.err" ||
    fail "descriptor $n, not handed to the program: not refused: $(grep -i picture "$work/own$n.err")"
done

# Another process's descriptor, as `sleep 60 >>other.txt &` holds it: the picture is
# appended to that file, whose first line stays, and the process still holds the file
# (replaced, it would be writing into the old one, nameless). Through its pipe, the
# picture comes out at the pipe's reader.
await_descriptor() {  # PID TARGET: until the process's standard output is TARGET
  tries=0
  until [ "$(readlink "/proc/$1/fd/1" 2>/dev/null)" = "$2" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 600 ] && return 1
    sleep 0.1
  done
}
printf 'first line\n' >"$work/other.txt"
sleep 60 >>"$work/other.txt" &
other=$!
await_descriptor "$other" "$work/other.txt" || fail "the other process never held its file"
run other --screenshot "/proc/$other/fd/1"
[ "$status" = 0 ] || fail "another process's file: exit $status: $(grep -i picture "$work/other.err")"
[ "$(head -1 "$work/other.txt")" = "first line" ] || fail "another process's file: its first line is gone"
png_from "$work/other.txt" 11 || fail "another process's file: no whole picture after its line"
[ "$(readlink "/proc/$other/fd/1")" = "$work/other.txt" ] ||
  fail "another process's file was replaced: the process writes into $(readlink "/proc/$other/fd/1")"
kill "$other"
{
  sleep 60 &
  echo $! >"$work/piper.pid"
  wait
} | cat >"$work/through.png" &
reader=$!
tries=0
until [ -s "$work/piper.pid" ] || [ "$tries" -gt 600 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
other=$(cat "$work/piper.pid")  # its standard output the pipe from its start
run piper --screenshot "/proc/$other/fd/1"
[ "$status" = 0 ] || fail "another process's pipe: exit $status: $(grep -i picture "$work/piper.err")"
kill "$other"
wait "$reader"
png_from "$work/through.png" 0 || fail "another process's pipe: no picture came out of it"

# The user's umask, as a redirect's new file has it; the home stays private.
(umask 022 && run umask --screenshot "$work/shot.png" && [ "$status" = 0 ]) || fail "umask 022: not written"
[ "$(stat -c %a "$work/shot.png")" = 644 ] || fail "umask 022: the picture is $(stat -c %a "$work/shot.png"), not 644"
[ "$(stat -c %a "$work/home/Library/Preferences/org.velmora.Velmora.plist")" = 600 ] || fail "umask 022: the settings are not private"

if [ "$(id -u)" = 0 ]; then
  # A colleague's folder of a group (here nobody's, nogroup), and a folder of one's own
  # whose group someone else is in (nogroup is nobody's).
  mkdir -p "$work/colleague" "$work/mine" && chown 65534:65534 "$work/colleague" && chgrp 65534 "$work/mine" &&
    chmod 2775 "$work/colleague" "$work/mine" || fail "cannot prepare the team folders"
  for team in colleague mine; do
    (umask 002 && run "$team" --screenshot "$work/$team/shot.png" && [ "$status" = 0 ]) ||
      fail "$team's team folder: not written: $(grep -i picture "$work/$team.err")"
    [ "$(stat -c '%a %g' "$work/$team/shot.png" 2>/dev/null)" = "664 65534" ] ||
      fail "$team's team folder: the picture is not the group's to share: $(stat -c '%a %g' "$work/$team/shot.png" 2>&1)"
  done
else
  echo "screenshot_output_test.sh: not root: the team folders are left out"
fi

[ "$failures" = 0 ] && echo "screenshot outputs: all good"
exit "$failures"
