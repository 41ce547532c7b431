#!/usr/bin/env python3
"""The exterior model through the client on the measured example: a copy of
examples/two_plates_room_acquired.orv (with its ".daq" files) opened in a program started for
automation without a display, the simple initial model created, then MakeExtriorModel on it. The
answer is a new Hybrid SEA model named after the first with " (+ Exterior model)".

Usage: automation_exterior_model.py PROGRAM SOURCE
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_initial_model import copy_measured_example  # noqa: E402
from e2e_support import check, run_in_temp, run_on_opened_project  # noqa: E402

SUFFIX = " (+ Exterior model)"


def on_project(app, doc):
    project = doc.Project()
    model = doc.CreateSimpleInitialModel()
    check(model is not None, "CreateSimpleInitialModel gave a model")
    if model is None:
        return
    models_before = project.HSEAModelData().Count()
    name = model.Name()
    exterior = doc.MakeExtriorModel(model)
    check(exterior is not None, "MakeExtriorModel gave a model")
    if exterior is not None:
        print("exterior:", exterior.Name(), flush=True)
        check(exterior.Name() == name + SUFFIX, "named after the model: %r" % exterior.Name())
        check(project.HSEAModelData().Count() == models_before + 1, "one new Hybrid SEA model")
        check(doc.Modified(), "the document is modified")


def body(root):
    run_on_opened_project(root, copy_measured_example(root), on_project)


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-exterior-model-", body))
