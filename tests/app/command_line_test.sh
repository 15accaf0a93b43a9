#!/bin/sh
# The program's command line as a user meets it: help and version, refused options
# with their message, no display, and --location replacing a stored place.
# usage: command_line_test.sh PROGRAM BUNDLE WORKDIR
set -u
. "$(dirname "$0")/program_test_setup.sh"

# Runs the program with the given arguments; status in $status, output in out/err files.
run() {
  "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

for option in --help -h; do
  run "$option"
  [ "$status" = 0 ] || fail "$option exits $status"
  grep -q "^usage: velmora" "$work/out" && grep -q -- "--location" "$work/out" || fail "$option prints no usage"
done
run --headless --version
[ "$status" = 0 ] && grep -q "^velmora [0-9]" "$work/out" || fail "--version: $(cat "$work/out")"

# Refused options: exit 2 and a message that says why.
check_refused() {
  message=$1
  shift
  run --home "$work/refused" --bundle "$bundle" --headless "$@"
  [ "$status" = 2 ] || fail "$* exits $status"
  grep -q "$message" "$work/err" || fail "$*: no \"$message\" in: $(head -1 "$work/err")"
}
check_refused 'unknown time zone "Europe/Pari"' --location 48.85,2.35,Europe/Pari
check_refused 'outside the years 1250 to 2650' --date 1200-06-01
check_refused 'outside the years 1250 to 2650' --date 3000-01-01T00:00:00Z
check_refused 'not an ISO-8601 date' --date 2026-13-01

# No display and no --headless: the program says so and stops (--seconds bounds a
# program that would run unseen).
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" --home "$work/nodisplay" --bundle "$bundle" \
  --seconds 2 >"$work/out" 2>"$work/err"
status=$?
[ "$status" != 0 ] || fail "without a display the program exits 0"
grep -q "no display" "$work/err" || fail "without a display: $(tail -1 "$work/err")"

# A headless run loads neither the window system library nor the discovery client's
# (they and the libraries behind them cost every start time before the first frame).
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" "$program" --home "$work/headless" --bundle "$bundle" --headless \
  --seconds 0 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "headless run exits $status: $(tail -1 "$work/err")"
ls "$work"/loaded.* >/dev/null 2>&1 || fail "the loader's list of files was not written"
! grep -q "file=libSDL2" "$work"/loaded.* || fail "a headless run loaded the window system library"
! grep -q "file=libavahi-client" "$work"/loaded.* || fail "a headless run loaded the discovery client library"
rm -f "$work"/loaded.*

# A window system library without the entry points the window needs is refused whole,
# with a message, before anything of it is called.
mkdir -p "$work/brokensdl"
echo 'int SDL_InitSubSystem(unsigned flags) { return (int)flags; }' >"$work/brokensdl/stub.c"
if ${CC:-cc} -shared -fPIC -o "$work/brokensdl/libSDL2-2.0.so.0" "$work/brokensdl/stub.c" 2>"$work/err"; then
  LD_LIBRARY_PATH="$work/brokensdl" DISPLAY=:0 "$program" --home "$work/brokensdl/home" --bundle "$bundle" \
    --seconds 2 >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" != 0 ] || fail "with a broken window system library the program exits 0"
  grep -q "the window system library libSDL2-2.0.so.0 lacks SDL_AddEventWatch" "$work/err" ||
    fail "broken window system library: $(tail -1 "$work/err")"
else
  fail "no C compiler to build a stand-in library: $(cat "$work/err")"
fi

# --location applies whether or not a place is stored.
home=$work/home
run --home "$home" --bundle "$bundle" --headless --date 2026-12-12T21:00:00Z --location 48.85,2.35,Europe/Paris
[ "$status" = 0 ] && grep -q "at 48.8500,2.3500 (Europe/Paris)" "$work/err" || fail "first place: $(grep JD "$work/err")"
run --home "$home" --bundle "$bundle" --headless --date 2026-12-12T21:00:00Z --location 35.68,139.69,Asia/Tokyo
[ "$status" = 0 ] && grep -q "at 35.6800,139.6900 (Asia/Tokyo)" "$work/err" || fail "second place: $(grep JD "$work/err")"
# Without --location the stored place stays.
run --home "$home" --bundle "$bundle" --headless --date 2026-12-12T21:00:00Z
[ "$status" = 0 ] && grep -q "at 35.6800,139.6900 (Asia/Tokyo)" "$work/err" || fail "stored place: $(grep JD "$work/err")"

[ "$failures" = 0 ] && echo "command line: all good"
exit "$failures"
