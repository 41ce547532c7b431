#!/usr/bin/env python3
"""A program started for automation on a machine without a display: the Python client makes a
new project from a model file, a one-watt result and its energies; the program refuses to be made
visible, with a clear error, and ends when its client has gone.

Usage: automation_no_display.py <kelvor2 program> <source folder>
Runs with neither DISPLAY nor WAYLAND_DISPLAY, in private runtime and configuration folders.
"""

import math
import os
import sys

from e2e_support import PROGRAM, check, copy_example_model, headless_env, failures, kv, run_in_temp, wait_for_end


def run(root):
    env = headless_env(root)
    # The model file and the data file the importer reads beside it.
    model = copy_example_model(root)

    app = kv.start_server(PROGRAM, env=env)
    process = app._conn.process
    try:
        check(app.Name() == "KELVOR2", "Name")
        check(app.Visible() is False, "the program starts hidden")
        try:
            app.Visible = True
            failures.append("Visible = True succeeded without a display")
        except kv.ComError as e:
            print("Visible = True:", e, flush=True)
            check(e.code == 14, "Visible = True: error code %d" % e.code)
            check("display" in e.description, "Visible = True: the error names the display")
        check(app.Visible() is False, "the program stays hidden")

        # The new project from the model file, as a batch job makes it.
        doc = app.NewDocument(os.path.join(root, "two_plates_room.orv"), model, False, 0)
        check(doc is not None, "NewDocument made a project")
        if doc is None:
            return
        project = doc.Project()
        models = project.ASEAModelData()
        check(models.Count() >= 1, "the project has an analytical model")
        analytical = models.Item(0)
        result = project.Create1WResult(analytical, "FLOOR", True, False)
        check(result is not None, "Create1WResult")
        if result is not None:
            for subsystem in ("FLOOR", "WALL", "ROOM"):
                energies = result.GetEnergy(subsystem)
                print(subsystem, energies[:3], "...", flush=True)
                check(len(energies) > 0, "energies of %s per band" % subsystem)
                check(all(isinstance(v, float) and math.isfinite(v) and v > 0 for v in energies),
                      "energies of %s are positive" % subsystem)
            result.release()
        del doc, project, models, analytical, result
        app.Quit(False)
    finally:
        app._conn.close()
        del app
        wait_for_end(process)
    check(process.returncode == 0, "the program's exit code %s" % process.returncode)


def main():
    return run_in_temp("kv-nodisplay-", run)


if __name__ == "__main__":
    sys.exit(main())
