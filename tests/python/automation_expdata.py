#!/usr/bin/env python3
"""The experimental-data members through the Python client, against a program started for
automation without a display: the experiment pairs make the experimental data, a subsystem's
local points are counted, a recalculation returns its values and text through by-reference
arguments, and the measured-data import refuses what is no measurement run. The same calls in
process give the same answers (ExpDataOperations.AutomationMembersOnTheExampleProject).

Usage: automation_expdata.py <kelvor2 program> <source folder>
"""

import sys

from e2e_support import check, kv, run_in_temp, run_on_example_project


def expect_code(f, code, what):
    try:
        f()
    except kv.ComError as e:
        check(e.code == code, "%s: code %d (%s)" % (what, e.code, e.description))
        return
    check(False, what + ": no error")


def run(root):
    run_on_example_project(root, "expdata.orv", on_project)


def on_project(app, doc):
    project = doc.Project()
    check(project.GetLocalPointCount("FLOOR") == 0, "no local points without experimental data")
    doc.AddAllExpPair()
    check(project.ExpSEAData().Count() == 1, "the experiment pairs made the experimental data")
    check(project.GetLocalPointCount("FLOOR") == 0, "no run measures FLOOR")
    expect_code(lambda: project.GetLocalPointCount("NO SUCH SUBSYSTEM"), 2, "GetLocalPointCount of an unknown name")

    values, text = kv.ByRef(None), kv.ByRef(None)
    done = project.RecalcDaqData("FLOOR", [True, False], "FLOOR", "WALL", values, text)
    check(done is False, "RecalcDaqData without runs fails")
    check("nothing was recalculated" in (text.value or ""), "RecalcDaqData's text %r" % (text.value,))
    check(isinstance(values.value, list) and len(values.value) > 0, "one value per band")
    check(all(v == 0.0 for v in values.value or []), "no run, no energy ratio")

    expect_code(lambda: doc.ImportDaqData(project, False), 2, "ImportDaqData of the project")


def main():
    return run_in_temp("kv-expdata-", run)


if __name__ == "__main__":
    sys.exit(main())
