#!/usr/bin/env bash
# The program ended by SIGTERM while it shows why the project it was started on cannot be read:
# it ends on its own, not by a signal (the open fails as it fails when the message is answered),
# and leaves no mark of the project behind and the file as it was. Each project is a copy of an
# example cut short, made here.
# Usage: end_during_open_message_test.sh <kelvor2 program>   (needs an X display: scripts/with-display)
set -uo pipefail
program=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-end-open.XXXXXX")
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
for tool in xdotool head cmp; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing"; exit 1; }
done
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config

# The visible message of the program: a window of its own titled with the program's name alone.
message_window() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^kelvor2$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = KELVOR2 ] && { echo "$id"; return 0; }
  done
  return 1
}

# name | example project | bytes kept
cases=(
  "example project cut to 300 bytes|two_plates_room.orv|300"
  "measured example cut to 300 bytes|two_plates_room_measured.orv|300"
  "example project cut inside its models|two_plates_room.orv|4000"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name example bytes <<<"$c"
  dir=$work/$bytes-$example
  mkdir "$dir"
  cut=$dir/CUT.orv
  head -c "$bytes" "$source_dir/examples/$example" >"$cut"
  cp "$cut" "$dir/before"
  "$program" "$cut" >"$dir/program.log" 2>&1 &
  pid=$!
  shown=""
  for _ in $(seq 1 300); do
    shown=$(message_window) && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$shown" ]; then
    fail "$name: no message was shown"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    continue
  fi
  kill -TERM "$pid"
  ended=""
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || { ended=1; break; }
    sleep 0.1
  done
  if [ -z "$ended" ]; then
    fail "$name: the program did not end after SIGTERM"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  pid=""
  # A status above 128 is a signal's: the program crashed (or was killed above).
  [ "$status" -eq 1 ] || { fail "$name: exit status $status, not 1 (the project was not opened)"; cat "$dir/program.log"; }
  [ ! -e "$cut.lock" ] || fail "$name: the project's mark $cut.lock is left"
  cmp -s "$cut" "$dir/before" || fail "$name: the file was changed"
done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
