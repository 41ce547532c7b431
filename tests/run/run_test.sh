#!/usr/bin/env bash
# scripts/run without a display, on the example project, on the measured example, on a model file
# and on a file the program cannot read: each run saves a screenshot that is not blank, ends the program and its
# Xvfb server, and leaves the repository's examples as they were.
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

printf 'not a model\n' >"$work/unreadable.ntf"
examples_before=$(ls -A "$source_dir/examples")
# name | working folder | argument of scripts/run | what the output says. The second run on the
# model file opens the project the first one made; the unreadable file ends the run at once, with
# a screenshot of what the program shows.
cases=(
  "run_example_project|example||screenshot of the main frame"
  "run_measured_example|measured|$source_dir/examples/two_plates_room_acquired.orv|screenshot of the main frame"
  "run_model_file|model|$source_dir/examples/deck_lid_drum.ntf|screenshot of the main frame"
  "run_model_file_again|model|$source_dir/examples/deck_lid_drum.ntf|opening the project made from"
  "run_unreadable_model|bad|$work/unreadable.ntf|see the screenshot"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name dir arg says <<<"$c"
  shot=$shots/$name.png
  rm -f -- "$shot"
  out=$(env -u DISPLAY KV_RUN_NO_BUILD=1 KV_PROGRAM="$program" KV_RUN_DIR="$work/$dir" KV_RUN_SCREENSHOT="$shot" \
        "$source_dir/scripts/run" $arg 2>&1)
  status=$?
  echo "$out"
  if [ "$name" = run_unreadable_model ]; then
    [ "$status" -ne 0 ] || fail "$name: scripts/run succeeded"
  else
    [ "$status" -eq 0 ] || fail "$name: scripts/run ended with status $status"
  fi
  grep -qF "$says" <<<"$out" || fail "$name: the output does not say \"$says\""
  grep -qF "$shot" <<<"$out" || fail "$name: the screenshot's path is not printed"
  if [ -s "$shot" ]; then
    colours=$(convert "$shot" -format '%k' info:)
    [ "${colours:-0}" -gt 16 ] || fail "$name: the screenshot is blank ($colours colours)"
  else
    fail "$name: no screenshot at $shot"
  fi
  # The processes the run names are gone (a number taken again by another program does not count).
  pids=$(grep -oE 'process [0-9]+' <<<"$out" | cut -d' ' -f2 | sort -u)
  [ "$(wc -w <<<"$pids")" -eq 2 ] || fail "$name: the program's and the server's processes are not named"
  for pid in $pids; do
    comm=$(cat "/proc/$pid/comm" 2>/dev/null || true)
    case "$comm" in
      kelvor2 | Xvfb) fail "$name: process $pid ($comm) is still running" ;;
    esac
  done
done
[ "$(ls -A "$source_dir/examples")" = "$examples_before" ] || fail "the run changed the repository's examples/ folder"
# The example project was opened as a copy in the working folder, the model's new project was
# written there.
[ -f "$work/model/KELVOR Project/deck_lid_drum.orv" ] || fail "no project made from the model file"
[ -f "$work/example/two_plates_room.orv" ] || fail "no copy of the example project in the working folder"
cmp -s "$work/example/two_plates_room.orv" "$source_dir/examples/two_plates_room.orv" ||
  fail "the copy of the example project differs from the example"
# A project of examples/ is opened as a copy too, with its runs' data files beside it.
[ -f "$work/measured/two_plates_room_acquired.orv" ] || fail "no copy of the measured example in the working folder"
for daq in "$source_dir"/examples/ExpData/*.daq; do
  cmp -s "$daq" "$work/measured/ExpData/$(basename -- "$daq")" || fail "no copy of $(basename -- "$daq") beside the measured example"
done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
