#!/usr/bin/env python3
"""The example script tools/python/examples/auto_hybrid.py on the measured example: run twice on
fresh copies it succeeds, prints the errors per band before and after, and ends with the same
model to the bit (the same digest of its loss factors); so does a run whose 1 W results are made
by the one-watt solve (--one-watt: solved from the model's cached 1 W solutions, which must follow
the model through the run's corrections); with settings that leave the model worse
(tests/fixtures/ahp/ahp_two_plates_room_loose.xls, a target error of 20 dB) the mean error does
not fall and the script exits 1.

Usage: automation_auto_hybrid.py PROGRAM SOURCE
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM, SOURCE, check, headless_env, run_in_temp  # noqa: E402

SCRIPT = os.path.join(SOURCE, "tools", "python", "examples", "auto_hybrid.py")
EXAMPLES = os.path.join(SOURCE, "examples")
LOOSE = os.path.join(SOURCE, "tests", "fixtures", "ahp", "ahp_two_plates_room_loose.xls")


def run_script(root, name, *options):
    folder = os.path.join(root, name)
    os.mkdir(folder)
    done = subprocess.run([sys.executable, SCRIPT, "--timeout", "240", *options, PROGRAM, EXAMPLES],
                          env=headless_env(folder), capture_output=True, text=True, timeout=290)
    print(done.stdout, done.stderr, sep="\n", flush=True)
    return done


def table(out):
    """The rows (band, mean before, max before, mean after, max after) of the printed table."""
    rows = re.findall(r"^\s+(\d+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*$", out, re.M)
    return [tuple(float(x) for x in r) for r in rows]


def body(root):
    digests = []
    for name, options in (("first", ()), ("second", ()), ("one-watt", ("--one-watt",))):
        done = run_script(root, name, *options)
        check(done.returncode == 0, "%s run: exit status 0, got %d" % (name, done.returncode))
        rows = table(done.stdout)
        check(len(rows) == 11, "%s run: a row per band of the example (11), got %d" % (name, len(rows)))
        check(all(after < before for _, before, _, after, _ in rows), "%s run: every band's mean |e| fell" % name)
        digests += re.findall(r"^model digest: ([0-9a-f]{64})$", done.stdout, re.M)
    check(len(digests) == 3 and len(set(digests)) == 1, "all runs end with the same model: %r" % digests)

    done = run_script(root, "loose", "--workbook", LOOSE)
    check(done.returncode == 1, "loose settings: exit status 1, got %d" % done.returncode)
    check("the mean error did not fall" in done.stderr, "loose settings: the script says the mean did not fall")
    check(len(table(done.stdout)) == 11, "loose settings: the table is printed")


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-auto-hybrid-test-", body))
