#!/usr/bin/python3
"""Writes examples/two_plates_room_AHP_PARAMS.xls, the settings workbook (sheet AHP_PARAMS) of the
automatic hybrid process on the measured example two_plates_room_acquired.orv.

Run it after changing a row below and check the .xls file in with it:
    /usr/bin/python3 examples/make_two_plates_room_AHP_PARAMS.py
It needs Debian's python3-xlwt (scripts/setup installs it).

The settings: every third-octave band of the example (100 to 1000 Hz), the room as the target,
the two plates as one structure source group (the power is injected into the plates only, so
the room is no measured source and there is no acoustic group), and a target error below the
errors of the initial model that the initial-model tool makes from the measured data, which the
plates' target values take too.
"""
import os
import sys

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "two_plates_room_AHP_PARAMS.xls"

BANDS = [100.0, 125.0, 160.0, 200.0, 250.0, 315.0, 400.0, 500.0, 630.0, 800.0, 1000.0]
TARGET_ERROR = 0.02

ROWS = [["#@3.0"]] + [["FREQ", f] for f in BANDS] + [
    ["TARGET_SUBSYSTEM", "ROOM"],
    ["TARGET_REPEAT_COUNT", 2.0],
    ["ST_REPEAT_COUNT", 1.0],
    ["AC_REPEAT_COUNT", 1.0],
    ["AS2_CLF_CORRECTION", 1.0],
    ["SLAVE_MODE", 0.0],
    ["AC_FREQ", 0.0],
    ["PROCESS_OPTION", 5.0],
    ["TARGET_ERROR", TARGET_ERROR],
    # The plates' target values of 0 take the target error.
    ["ST_SRC_GROUP", 0.0, "FLOOR", 0.0],
    ["ST_SRC_GROUP", 0.0, "WALL", 0.0],
]


def main():
    book = xlwt.Workbook()
    sheet = book.add_sheet("AHP_PARAMS")
    for r, row in enumerate(ROWS):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    book.save(os.path.join(HERE, NAME))
    return 0


if __name__ == "__main__":
    sys.exit(main())
