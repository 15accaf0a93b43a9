#!/bin/sh
# Runs one of the program's script tests (usage: run_program_test.sh SCRIPT PROGRAM
# BUNDLE WORKDIR). In a sanitizer build the leak checker itself sometimes crashes as a
# many-threaded program exits ("Tracer caught signal 11" while it scans, then
# "LeakSanitizer has encountered a fatal error": the checker's fault, no leak found);
# a script whose failure came with that runs once more, and says so. Any other failure,
# and a second one, stand.
script=$1 work=$4
marker="$work.sanitizer-crashed"
rm -f "$marker"
sh "$@"
status=$?
if [ "$status" != 0 ] && [ -e "$marker" ]; then
  echo "The leak checker crashed at a program's exit (not a leak): $(basename "$script") runs once more."
  rm -f "$marker"
  sh "$@"
  status=$?
fi
rm -f "$marker"
exit "$status"
