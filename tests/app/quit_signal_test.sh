#!/bin/sh
# The program ends on Ctrl-C (SIGINT), SIGTERM and SIGHUP as on its own quit: exit 0,
# the screenshot written and the settings saved (the place given on the command line
# is in the settings file), headless and, when Xvfb is installed, in a window; and so
# it does while its screenshot waits for a reader that never comes, a pipe it may not
# reopen included.
# usage: quit_signal_test.sh PROGRAM BUNDLE WORKDIR
set -u
. "$(dirname "$0")/program_test_setup.sh"

# Starts the program (options after the name), waits until its map is up (its log line
# names the place), sends the signal and checks how it ended.
quit_on() {  # NAME SIGNAL OPTIONS...
  name=$1 signal=$2
  shift 2
  home=$work/$name
  # A job a script starts in the background ignores SIGINT unless told otherwise.
  env --default-signal=INT "$program" --home "$home" --bundle "$bundle" --seconds 600 \
    --date 2026-03-20T21:30:00Z --location 43.61,3.88,Europe/Paris --screenshot "$home.png" "$@" \
    >"$home.out" 2>"$home.err" &
  pid=$!
  tries=0
  until grep -qs "the map shows JD" "$home.err"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 1200 ] || ! kill -0 "$pid" 2>/dev/null; then
      fail "$name: the map never came up: $(tail -2 "$home.err")"
      kill -KILL "$pid" 2>/dev/null
      wait "$pid"
      return
    fi
    sleep 0.1
  done
  kill "-$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "$name: exits $status after SIG$signal"
  grep -q "SIG$signal received: quitting" "$home.err" || fail "$name: no quitting line: $(tail -2 "$home.err")"
  test -s "$home.png" || fail "$name: no screenshot"
  grep -q "43.61" "$home/Library/Preferences/"*.plist 2>/dev/null || fail "$name: the place is not in the settings file"
}

quit_on headless-int INT --headless
quit_on headless-term TERM --headless

# Waits up to TENTHS tenths of a second for COMMAND (a function too) to succeed.
await() {  # TENTHS COMMAND [ARG ...]
  tenths=$1
  shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -gt "$tenths" ] && return 1
    sleep 0.1
  done
}

# Waits up to TENTHS tenths of a second for a file to be there and not empty.
await_file() {  # FILE TENTHS
  await "$2" test -s "$1"
}

# The screenshot onto a named pipe no program reads: once its time is up the run waits
# for a reader (a line says so), and the signal ends that wait as any quit: exit 0, the
# settings saved, the picture said not written, the pipe left as it was.
quit_waiting_on_a_pipe() {  # NAME SIGNAL
  name=$1 signal=$2
  home=$work/$name
  mkfifo "$home.fifo" || fail "$name: no named pipe"
  (
    env --default-signal=INT "$program" --home "$home" --bundle "$bundle" --headless --seconds 0.5 \
      --date 2026-03-20T21:30:00Z --location 43.61,3.88,Europe/Paris --screenshot "$home.fifo" \
      >"$home.out" 2>"$home.err" &
    echo $! >"$home.pid"
    wait $!
    echo $? >"$home.status"
  ) &
  runner=$!
  await_file "$home.pid" 600 || fail "$name: the program did not start"
  pid=$(cat "$home.pid")
  said_waiting() { grep -q "waiting for a program to read it" "$home.err" || [ -s "$home.status" ]; }
  await 1200 said_waiting || fail "$name: no wait for a reader was said: $(tail -2 "$home.err")"
  kill "-$signal" "$pid"
  if ! await_file "$home.status" 600; then
    fail "$name: SIG$signal did not end the run waiting for a reader"
    kill -KILL "$pid"
  fi
  wait "$runner"
  status=$(cat "$home.status")
  [ "$status" = 0 ] || fail "$name: exits $status after SIG$signal"
  grep -q "picture not written: .*asked to quit" "$home.err" || fail "$name: not said unwritten: $(tail -2 "$home.err")"
  grep -q "43.61" "$home/Library/Preferences/"*.plist 2>/dev/null || fail "$name: the place is not in the settings file"
  [ -p "$home.fifo" ] || fail "$name: the named pipe was replaced"
}

quit_waiting_on_a_pipe fifo-int INT
quit_waiting_on_a_pipe fifo-term TERM

# A pipe the program may not reopen, which nothing reads: root's shell pipes a run of
# another user (`sudo -u nobody velmora ... --screenshot /dev/stdout | sleep`), the pipe
# root's and 0600. The picture goes through the shell's own description, which blocks
# (a line says so): one signal ends that wait as any quit (the write was resumed after it, and only a
# second signal ended the program, by its default action).
quit_waiting_on_a_pipe_it_cannot_reopen() {  # NAME SIGNAL
  name=$1 signal=$2
  home=$work/$name
  # The build may lie where only root may enter (a clone in root's home): nobody runs a
  # linked (or copied) program and bundle from a folder of root's that anyone may enter,
  # and its home lies there too.
  stage=$(mktemp -d /tmp/velmora-nobody.XXXXXX) && chmod 755 "$stage" || fail "$name: no folder for nobody"
  cp -al "$program" "$bundle" "$stage/" 2>/dev/null || cp -a "$program" "$bundle" "$stage/" ||
    fail "$name: the program not staged for nobody"
  nobody_home=$stage/home
  mkdir -m 700 "$nobody_home" && chown 65534:65534 "$nobody_home" || fail "$name: no home for nobody"
  # So are the leak checker's suppressions, which it reads as the program ends.
  suppressions=$(printf '%s' "${LSAN_OPTIONS:-}" | sed -n 's/.*suppressions="\{0,1\}\([^":]*\)"\{0,1\}.*/\1/p')
  if [ -n "$suppressions" ]; then
    cp "$suppressions" "$stage/lsan.supp" || fail "$name: the leak checker's suppressions not staged"
  fi
  (
    [ -z "$suppressions" ] || export LSAN_OPTIONS="suppressions=$stage/lsan.supp"
    setpriv --reuid=65534 --regid=65534 --clear-groups env --default-signal=INT "$stage/$(basename "$program")" \
      --home "$nobody_home" --bundle "$stage/$(basename "$bundle")" --headless --seconds 0.5 \
      --date 2026-03-20T21:30:00Z --location 43.61,3.88,Europe/Paris --screenshot /dev/stdout 2>"$home.err" &
    echo $! >"$home.pid"
    wait $!
    echo $? >"$home.status"
  ) | sleep 600 &
  reader=$!
  await_file "$home.pid" 600 || fail "$name: the program did not start"
  pid=$(cat "$home.pid")
  # Until it says it waits in its write (or has ended): then its handlers are in place.
  said_waiting() { grep -qs "/dev/stdout: waiting for a program to read it" "$home.err" || [ -s "$home.status" ]; }
  await 1200 said_waiting || fail "$name: no wait in its write was said: $(tail -2 "$home.err")"
  kill "-$signal" "$pid"
  if ! await_file "$home.status" 600; then
    fail "$name: SIG$signal did not end the write nothing reads"
    kill -KILL "$pid"
  fi
  kill "$reader"
  wait "$reader" 2>/dev/null
  status=$(cat "$home.status" 2>/dev/null)
  [ "$status" = 0 ] || fail "$name: exits $status after SIG$signal"
  grep -q "picture not written: /dev/stdout: .*asked to quit" "$home.err" ||
    fail "$name: not said unwritten: $(tail -2 "$home.err")"
  grep -q "43.61" "$nobody_home/Library/Preferences/"*.plist 2>/dev/null ||
    fail "$name: the place is not in the settings file"
  rm -rf "$stage"
}

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  quit_waiting_on_a_pipe_it_cannot_reopen unreopenable-term TERM
else
  echo "quit_signal_test.sh: not root (or no setpriv): the pipe the program may not reopen is left out"
fi

if [ -x /usr/bin/Xvfb ]; then
  # The display's number comes on a descriptor once the server listens.
  exec 3>"$work/display"
  /usr/bin/Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  # Up to 60 s: a busy machine starts it late, and only a server that never starts
  # takes that long.
  tries=0
  until [ -s "$work/display" ] || [ "$tries" -gt 600 ]; do
    tries=$((tries + 1))
    sleep 0.1
  done
  if [ -s "$work/display" ]; then
    export DISPLAY=":$(head -1 "$work/display")" SDL_VIDEODRIVER=x11
    quit_on window-int INT
    quit_on window-term TERM
    quit_on window-hup HUP
  else
    fail "Xvfb did not start"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
else
  echo "quit_signal_test.sh: no Xvfb: the window is left out"
fi

[ "$failures" = 0 ] && echo "quit signals: all good"
exit "$failures"
