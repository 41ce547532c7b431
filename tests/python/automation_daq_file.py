#!/usr/bin/env python3
"""The measured-data members on real ".daq" files through the Python client: a program started
for automation without a display makes a new project from the example model, takes the measured
example's runs (examples/ExpData) into its data folder, adds the pair experiments with one run
each, imports each run's file (ImportDaqData), gives each run the measurement's calculation options
(as tools/python/examples/measured_clfs.py does), counts the local points (GetLocalPointCount) and
recalculates each pair with every local point in use (RecalcDaqData). The answers must be those
of the same operations in process: the application tests' program runs
MeasuredExample.AutomationMembersOnTheExampleRuns and writes its answers into a private file.

Usage: automation_daq_file.py <kelvor2 program> <source folder> <application tests program>
"""

import os
import shutil
import subprocess
import sys

from e2e_support import SOURCE, check, kv, run_in_temp, run_on_example_project

sys.path.insert(0, os.path.join(SOURCE, "tools", "python", "examples"))
import measured_clfs  # noqa: E402  (the example's preparation of an imported run)

TESTS = sys.argv[3]
PAIRS = [("FLOOR", "WALL"), ("FLOOR", "ROOM"), ("WALL", "ROOM")]


def in_process(root):
    """The in-process answers: line kind -> {key: values}."""
    path = os.path.join(root, "in_process.txt")
    env = dict(os.environ, KV_EXPDATA_VALUES=path)
    done = subprocess.run([TESTS, "--gtest_filter=MeasuredExample.AutomationMembersOnTheExampleRuns"], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=240)
    check(done.returncode == 0, "the in-process test passed:\n" + done.stdout[-2000:])
    answers = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                fields = line.split()
                if fields:
                    n = 2 if fields[0] == "points" else 3
                    answers[tuple(fields[:n])] = fields[n:]
    return answers


def same(mine, theirs, what):
    check(len(mine) == len(theirs), "%s: %d values, %d in process" % (what, len(mine), len(theirs)))
    for i, (a, b) in enumerate(zip(mine, theirs)):
        check(abs(a - b) <= 1e-12 * max(abs(a), abs(b)), "%s, value %d: %r, %r in process" % (what, i, a, b))


def run(root, expected):
    run_on_example_project(root, "imported.orv", lambda app, doc: on_project(app, doc, expected))


def on_project(app, doc, expected):
    examples = os.path.join(SOURCE, "examples")
    folder = app.DAQDir()
    os.makedirs(folder, exist_ok=True)
    # The measured pairs' runs: the ER runs' files belong to the example's own ER runs.
    runs = sorted(f for f in os.listdir(os.path.join(examples, "ExpData")) if f.startswith("CD") and f.endswith(".daq"))
    check(len(runs) == 3, "the example's three measured pairs: %r" % runs)
    for name in runs:
        shutil.copy(os.path.join(examples, "ExpData", name), folder)
    project = doc.Project()
    doc.AddAllExpPair()
    daq = project.DAQData()
    for a, b in PAIRS:
        run = daq.AddExpPair(a, b, 0).AddNewExpData(False)
        measured = doc.ImportDaqData(run, False)
        check(measured is not None, "ImportDaqData of %s - %s" % (a, b))
        if measured is None:
            continue
        theirs = expected.get(("import", a, b))
        mine = [measured.SamplingRate(), measured.SourceSubsystemCount()]
        check(theirs is not None, "the in-process import of %s - %s" % (a, b))
        if theirs:
            same(mine, [float(v) for v in theirs], "ImportDaqData %s - %s" % (a, b))
        measured_clfs.prepare_run(run, project.OctaveManager())
    for name in ("FLOOR", "WALL", "ROOM"):
        n = project.GetLocalPointCount(name)
        check([str(n)] == expected.get(("points", name)), "GetLocalPointCount(%s) = %d, in process %r" % (
            name, n, expected.get(("points", name))))
    for a, b in PAIRS:
        values, text = kv.ByRef(None), kv.ByRef(None)
        done = project.RecalcDaqData(a, [True] * project.GetLocalPointCount(a), a, b, values, text)
        theirs = expected.get(("recalc", a, b))
        check(theirs is not None, "the in-process recalculation of %s - %s" % (a, b))
        if not theirs:
            continue
        check(done is (theirs[0] == "1"), "RecalcDaqData %s - %s: %r" % (a, b, done))
        check(text.value == "", "RecalcDaqData %s - %s: text %r" % (a, b, text.value))
        same(values.value or [], [float(v) for v in theirs[1:]], "RecalcDaqData %s - %s" % (a, b))


def main():
    return run_in_temp("kv-daqfile-", lambda root: run(root, in_process(root)))


if __name__ == "__main__":
    sys.exit(main())
