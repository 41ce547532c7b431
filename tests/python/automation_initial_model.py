#!/usr/bin/env python3
"""The simple initial SEA model through the client on the measured example: a copy of
examples/two_plates_room_acquired.orv (with its ".daq" files) opened in a program started for
automation without a display, CreateSimpleInitialModel run on it. The run imports the
installation's databases, merges the new Hybrid SEA model from the analytical model, the TDLF
database and the experimental data, and saves the project; the returned model then solves with
1 W at each plate.

Usage: automation_initial_model.py PROGRAM SOURCE
"""
import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM, SOURCE, check, headless_env, kv, run_in_temp, wait_for_end  # noqa: E402

EXAMPLE = "two_plates_room_acquired.orv"


def copy_measured_example(root):
    folder = os.path.join(root, "example")
    os.makedirs(os.path.join(folder, "ExpData"))
    shutil.copy(os.path.join(SOURCE, "examples", EXAMPLE), folder)
    for path in glob.glob(os.path.join(SOURCE, "examples", "ExpData", "*.daq")):
        shutil.copy(path, os.path.join(folder, "ExpData"))
    return os.path.join(folder, EXAMPLE)


def body(root):
    path = copy_measured_example(root)
    stamp = os.path.getmtime(path)
    app = kv.start_server(PROGRAM, env=headless_env(root))
    process = app._conn.process
    try:
        doc = app.OpenProjectFile(path)
        check(doc is not None, "the measured example opened")
        if doc is None:
            return
        project = doc.Project()
        models_before = project.HSEAModelData().Count()
        model = doc.CreateSimpleInitialModel()
        check(model is not None, "CreateSimpleInitialModel gave a model")
        if model is not None:
            check(project.HSEAModelData().Count() == models_before + 1, "one new Hybrid SEA model")
            merged = model.MergeDataList()
            names = [merged.Item(i) for i in range(merged.Count())]
            print("merged:", names, flush=True)
            check(len(names) == 3 and names[1] == "TDLF Database", "merged from the analytical model, the TDLF "
                  "database and the experimental data: %r" % names)
            children = [project.Child(i).Name() for i in range(project.ChildCount())]
            check("ER Database" in children and "TDLF Database" in children, "the databases joined the project")
            check(os.path.getmtime(path) > stamp, "the project file was saved")
            check(not doc.Modified(), "the document is not modified after the save")
            # The new model solves with 1 W at each plate.
            for plate in ("FLOOR", "WALL"):
                result = project.Create1WResult(model, plate, False, True)
                check(result is not None, "a 1 W result at %s" % plate)
                if result is not None:
                    energies = [result.GetEnergy(s) for s in ("FLOOR", "WALL", "ROOM")]
                    check(all(all(e > 0 for e in band) if isinstance(band, (list, tuple)) else band > 0
                              for band in energies), "1 W at %s: positive energies" % plate)
        del doc, project, model
        app.Quit(False)
    finally:
        app._conn.close()
        del app
        wait_for_end(process)


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-initial-model-", body))
