# Sourced by the program's script tests (usage: NAME.sh PROGRAM BUNDLE WORKDIR): reads
# the arguments, empties the work folder and gives the program only loopback and no bus.
program=$1 bundle=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
# Requests for nearby towns and observing conditions are refused at once on loopback.
export VELMORA_CONTENT_SERVER=http://127.0.0.1:9/
# No bus for the program: neither the machine's own nor one the bus library would start
# for a window by forking a helper (which can hang in a process with other threads).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
  # The sanitizer's leak checker crashed as the program exited (see run_program_test.sh).
  if grep -rqs "LeakSanitizer has encountered a fatal error" "$work"; then
    echo "  (the leak checker crashed at the program's exit)"
    : >"$work.sanitizer-crashed"
  fi
}
