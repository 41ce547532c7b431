#!/usr/bin/env python3
"""The measured example's runs in a new project, and their CLFs beside the model's.

Starts KELVOR2 for automation (hidden), makes a new project from examples/two_plates_room.ntf,
copies the ".daq" files of the measured example (examples/ExpData) into the project's
experimental data folder, adds the power-injection pair experiments FLOOR-WALL, FLOOR-ROOM and
WALL-ROOM with one run each, imports each run's measured data (ImportDaqData), recalculates the
runs with every local point in use (RecalcDaqData) and prints, per band, the measured coupling
loss factors beside those of the analytical model and their difference in dB.

Usage: measured_clfs.py [PROGRAM [EXAMPLES]]
PROGRAM is the program (build/default/bin/kelvor2 of this repository when left out), EXAMPLES
the folder of the examples (this repository's examples/ when left out). The exit status is 1
when a step fails or a run's measured data are missing.
"""

import glob
import math
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.dirname(HERE))
import kelvor2_automation as kv  # noqa: E402

PAIRS = [("FLOOR", "WALL"), ("FLOOR", "ROOM"), ("WALL", "ROOM")]


def decibels(measured, model):
    if measured > 0 and model > 0:
        return "%+7.2f" % (10 * math.log10(measured / model))
    return "      -"


def run(program, examples, folder):
    """The steps; returns the rows printed (pair, band, measured, model) for the caller."""
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    # A private automation endpoint and settings: a program of the user is never met.
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    app = kv.start_server(program, env=env)
    process = app._conn.process
    rows = []
    try:
        # The model is read from a copy: the program opens its model file for exclusive use.
        for ext in ("ntf", "dat"):
            shutil.copy(os.path.join(examples, "two_plates_room." + ext), folder)
        doc = app.NewDocument(os.path.join(folder, "measured.orv"), os.path.join(folder, "two_plates_room.ntf"), False, 0)
        if doc is None:
            raise RuntimeError("no new project was made")
        data_folder = app.DAQDir()
        os.makedirs(data_folder, exist_ok=True)
        files = sorted(glob.glob(os.path.join(examples, "ExpData", "*.daq")))
        if not files:
            raise RuntimeError("no .daq files in " + os.path.join(examples, "ExpData"))
        for path in files:
            shutil.copy(path, data_folder)
        project = doc.Project()
        doc.AddAllExpPair()  # the experimental SEA data of the project
        daq = project.DAQData()
        for source, response in PAIRS:
            experiment = daq.AddExpPair(source, response, 0)
            measured = doc.ImportDaqData(experiment.AddNewExpData(False), False)
            if measured is None:
                raise RuntimeError("no measured data for %s - %s" % (source, response))
            print("%s - %s: %d local points on %s, %d on %s" % (
                source, response, project.GetLocalPointCount(source), source,
                project.GetLocalPointCount(response), response))
        for source, response in PAIRS:
            values, text = kv.ByRef(None), kv.ByRef(None)
            switches = [True] * project.GetLocalPointCount(source)
            if not project.RecalcDaqData(source, switches, source, response, values, text):
                raise RuntimeError("RecalcDaqData %s - %s: %s" % (source, response, text.value))
        model = project.ASEAModelData().Item(0)
        bands = model.OctaveManager()
        centres = [bands.Freq(b) for b in range(bands.FreqCount())]
        for source, response in PAIRS:
            for a, b in ((source, response), (response, source)):
                measured = daq.GetDirectClf(a, b)
                expected = model.GetDirectClf(a, b)
                print("\nCLF %s -> %s" % (a, b))
                print("  band Hz    measured       model      dB")
                for centre, m, e in zip(centres, measured, expected):
                    print("%9.0f  %10.4e  %10.4e  %s" % (centre, m, e, decibels(m, e)))
                    rows.append((a, b, centre, m, e))
        del doc, project, daq, model, bands
        app.Quit(False)
    finally:
        app._conn.close()
        del app
        try:
            process.wait(60)
        except Exception:
            process.kill()
            process.wait()
    return rows


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "default", "bin", "kelvor2")
    examples = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "examples")
    folder = tempfile.mkdtemp(prefix="kv-measured-")
    try:
        rows = run(program, examples, folder)
    except (kv.ComError, RuntimeError, OSError) as e:
        print("measured_clfs: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0 if rows else 1


if __name__ == "__main__":
    sys.exit(main())
