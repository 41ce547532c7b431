#!/usr/bin/env python3
"""Damaged copies of a measured run's ".daq" file through the Python client: a program started
for automation without a display makes a project from the example model with the measured
example's runs in its data folder, and imports the FLOOR - WALL run (ImportDaqData) from copies
of its file that are cut short, hold another class than an experiment, claim more samples than
they hold, or were stored by a newer version. Each import is refused with an error that names the
file and what is wrong with it; the program keeps answering, and the intact file imports after.

Usage: automation_damaged_daq.py <kelvor2 program> <source folder>
"""

import os
import shutil
import struct
import sys

from e2e_support import SOURCE, check, kv, run_in_temp, run_on_example_project

RUN = "CD000001_01-FLOOR-WALL.daq"


def damaged_copies(intact):
    """name -> (bytes, the words of the error that say what is wrong)."""
    # The first record: its class's name, then its element header (name, kind, child count),
    # its sampling rate, and samples per row, rows and samples, which are made to claim 2^28.
    at = intact.find(b"\x08\x00CExpData") + 10
    name_length = intact[at]
    counts = at + 1 + name_length + 4 + 4 + 4
    huge = bytearray(intact)
    huge[counts:counts + 12] = struct.pack("<iii", 1 << 14, 1 << 14, 1 << 28)
    # Another class of the same name length in place of the experiment's.
    assert intact[6:20] == b"CDAQExperiment"
    wrong = bytearray(intact)
    wrong[6:20] = b"CSensorProject"
    newer = bytearray(intact)
    newer[2:4] = struct.pack("<H", 23)
    return {
        "truncated": (intact[:len(intact) // 2], "more samples than the file holds"),
        "wrong class": (bytes(wrong), "an unexpected object"),
        "huge count": (bytes(huge), "more samples than the file holds"),
        "newer version": (bytes(newer), "written by a newer version of the program"),
    }


def run(root):
    run_on_example_project(root, "damaged.orv", on_project)


def on_project(app, doc):
    folder = app.DAQDir()
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(SOURCE, "examples", "ExpData", RUN)
    target = os.path.join(folder, RUN)
    with open(source, "rb") as f:
        intact = f.read()
    doc.AddAllExpPair()
    run_exp = doc.Project().DAQData().AddExpPair("FLOOR", "WALL", 0).AddNewExpData(False)
    for what, (data, cause) in damaged_copies(intact).items():
        with open(target, "wb") as f:
            f.write(data)
        try:
            doc.ImportDaqData(run_exp, False)
            check(False, "%s: imported without an error" % what)
        except kv.ComError as e:
            text = e.description or ""
            check(target in text, "%s: the error names the file: %r" % (what, text))
            check(cause in text, "%s: the error says %r: %r" % (what, cause, text))
    shutil.copy(source, target)
    measured = doc.ImportDaqData(run_exp, False)
    check(measured is not None and measured.SamplingRate() > 0, "the intact file imports after the damaged ones")


def main():
    return run_in_temp("kv-damageddaq-", run)


if __name__ == "__main__":
    sys.exit(main())
