#!/usr/bin/env python3
"""The automatic hybrid process through the client on the measured example: a copy of
examples/two_plates_room_acquired.orv opened in a program started for automation without a
display, the simple initial model created and solved with 1 W at the floor, then RunAHP with the
settings workbook of the two plates and the room. RunAHP answers True once the worker runs and a
second call for the model raises error 15 (8580); the analytical model is no Hybrid SEA model (error 2, message
7607); IsAHPRunning is True until AbortAHP has ended the run, within seconds, and RunAHP then
starts the model's run again.

Usage: automation_ahp.py PROGRAM SOURCE
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_initial_model import copy_measured_example  # noqa: E402
from e2e_support import SOURCE, check, kv, run_in_temp, run_on_opened_project  # noqa: E402

WORKBOOK = os.path.join(SOURCE, "tests", "fixtures", "ahp", "ahp_two_plates_room.xls")


def on_project(app, doc):
    project = doc.Project()
    model = doc.CreateSimpleInitialModel()
    check(model is not None, "CreateSimpleInitialModel gave a model")
    if model is None:
        return
    check(project.Create1WResult(model, "FLOOR", False, True) is not None, "a 1 W result at FLOOR")
    analytical = project.ASEAModelData().Item(0)
    try:
        doc.RunAHP(analytical, WORKBOOK)
        check(False, "RunAHP on the analytical model raised no error")
    except kv.ComError as e:
        check(e.code == 2, "RunAHP on the analytical model: error 2 (7607), got %r" % e)
    check(doc.RunAHP(model, WORKBOOK) is True, "RunAHP answered True")
    check(doc.IsAHPRunning() is True, "IsAHPRunning while the run is under way")
    try:
        doc.RunAHP(model, WORKBOOK)
        check(False, "a second RunAHP for the model raised no error")
    except kv.ComError as e:
        check(e.code == 15, "a second RunAHP for the model: error 15 (8580), got %r" % e)
    doc.AbortAHP()
    until = time.time() + 5
    while doc.IsAHPRunning() and time.time() < until:
        time.sleep(0.05)
    check(doc.IsAHPRunning() is False, "AbortAHP ended the run within seconds")
    # The stopped run's dialog has gone with its worker: the model runs again, to its end.
    check(doc.RunAHP(model, WORKBOOK) is True, "RunAHP after the stop answered True")
    until = time.time() + 120
    while doc.IsAHPRunning() and time.time() < until:
        time.sleep(0.05)
    check(doc.IsAHPRunning() is False, "the second run ended")


def body(root):
    run_on_opened_project(root, copy_measured_example(root), on_project)


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-ahp-", body))
