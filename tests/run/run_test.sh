#!/usr/bin/env bash
# scripts/run without a display, on the example project and on a model file: each run saves a
# screenshot that is not blank, ends the program and its Xvfb server, and leaves the repository's
# examples as they were.
# Usage: run_test.sh <kelvor2 program> <screenshot folder>
set -uo pipefail
program=$1
shots=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-run-test.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

examples_before=$(ls -A "$source_dir/examples")
# name | argument of scripts/run
cases=(
  "run_example_project|"
  "run_model_file|$source_dir/examples/deck_lid_drum.ntf"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  arg=${c#*|}
  shot=$shots/$name.png
  rm -f -- "$shot"
  out=$(env -u DISPLAY KV_RUN_NO_BUILD=1 KV_PROGRAM="$program" KV_RUN_DIR="$work/$name" KV_RUN_SCREENSHOT="$shot" \
        "$source_dir/scripts/run" $arg 2>&1)
  status=$?
  echo "$out"
  [ "$status" -eq 0 ] || fail "$name: scripts/run ended with status $status"
  grep -qF "$shot" <<<"$out" || fail "$name: the screenshot's path is not printed"
  if [ -s "$shot" ]; then
    colours=$(convert "$shot" -format '%k' info:)
    [ "${colours:-0}" -gt 16 ] || fail "$name: the screenshot is blank ($colours colours)"
  else
    fail "$name: no screenshot at $shot"
  fi
  # The processes the run names are gone (a number taken again by another program does not count).
  for pid in $(grep -oE 'process [0-9]+' <<<"$out" | cut -d' ' -f2); do
    comm=$(cat "/proc/$pid/comm" 2>/dev/null || true)
    case "$comm" in
      kelvor2 | Xvfb) fail "$name: process $pid ($comm) is still running" ;;
    esac
  done
  [ "$(grep -oE 'process [0-9]+' <<<"$out" | wc -l)" -eq 2 ] || fail "$name: the program's and the server's processes are not named"
done
[ "$(ls -A "$source_dir/examples")" = "$examples_before" ] || fail "the run changed the repository's examples/ folder"
# The example project was opened as a copy in the working folder.
[ -f "$work/run_example_project/two_plates_room.orv" ] || fail "no copy of the example project in the working folder"
cmp -s "$work/run_example_project/two_plates_room.orv" "$source_dir/examples/two_plates_room.orv" ||
  fail "the copy of the example project differs from the example"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
