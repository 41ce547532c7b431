#!/usr/bin/env python3
"""The measured example's runs in a new project, and their CLFs beside the model's.

Starts KELVOR2 for automation (hidden), makes a new project from examples/two_plates_room.ntf,
copies the measured pairs' ".daq" files of the measured example (examples/ExpData/CD*.daq; the
ER runs' files there belong to the example's own ER runs) into the project's experimental data
folder, adds the power-injection pair experiments FLOOR-WALL, FLOOR-ROOM and
WALL-ROOM with one run each, imports each run's measured data (ImportDaqData), gives each run the
calculation options of the measurement (the band range the program gives a new run, the
power-injection method),
recalculates the runs with every local point in use (RecalcDaqData) and prints, per band, the
plates' measured coupling and total damping loss factors beside those of the analytical model and
their difference in dB. The power is injected into the plates only, so the room's loss factors are
not measured; the plates' pair measurement takes the path through the room for part of their
direct coupling, which puts the measured CLFs a little above the model's.

Usage: measured_clfs.py [--octave] [PROGRAM [EXAMPLES]]
PROGRAM is the program (build/default/bin/kelvor2 of this repository when left out), EXAMPLES
the folder of the examples (this repository's examples/ when left out). With --octave the project
is made in octave bands (the model file's frequency domain changed so), and the runs are
calculated in those bands. The exit status is 1 when a step fails or a run's measured data are
missing.
"""

import glob
import math
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.dirname(HERE))
import kelvor2_automation as kv  # noqa: E402

PAIRS = [("FLOOR", "WALL"), ("FLOOR", "ROOM"), ("WALL", "ROOM")]

POWER_INJECTION = 1  # the options' loss-factor method


def band_range(run):
    """The band domain and range that the program gave the new run (AddNewExpData: the
    project's band set, indexed in the program's own table of standard bands)."""
    options = run.Options()
    return options.FreqBandType(), options.StartFreqIndex(), options.EndFreqIndex()


def prepare_run(run, bands, given=None):
    """A run imported into a project is put in use and given what the measurement window's
    options would give it: the band range the program gave the new run (given, from band_range before
    the import; the run's own options when left out), the power-injection method and every
    local-point pair switched on."""
    run.Enabled = True
    options = run.Options()
    domain, first, last = given if given is not None else band_range(run)
    if domain != bands.DomainType() or last - first + 1 != bands.FreqCount():
        raise RuntimeError("the run's band range (domain %d, %d to %d) is not the project's band set" % (
            domain, first, last))
    options.FreqBandType = domain
    options.StartFreqIndex = first
    options.EndFreqIndex = last
    options.DlfCalcMethod = POWER_INJECTION
    options.ResizeCalcLP(run.SubsystemCount(), run.MaxLocalPointCount())
    options.CalcLPOptions().Reset(True)


def to_octave_bands(path):
    """The model file's own frequency domain (its first) made octave bands over the same span."""
    with open(path) as f:
        text = f.read()
    text, n = re.subn(r"THIRD_OCTAVE_FREQUENCY_DOMAIN\s*\{\s*START_FREQ\s+100\s+END_FREQ\s+1000\s*\}",
                      "OCTAVE_FREQUENCY_DOMAIN\t{\n\tSTART_FREQ\t125\n\tEND_FREQ\t1000\n}", text, count=1)
    if n != 1:
        raise RuntimeError("the model file %s has no third-octave domain from 100 to 1000 Hz" % path)
    with open(path, "w") as f:
        f.write(text)


def decibels(measured, model):
    if measured > 0 and model > 0:
        return "%+7.2f" % (10 * math.log10(measured / model))
    return "      -"


def run(program, examples, folder, octave=False):
    """The steps; returns the rows printed (quantity, band, measured, model) for the caller."""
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
        if octave:
            to_octave_bands(os.path.join(folder, "two_plates_room.ntf"))
        doc = app.NewDocument(os.path.join(folder, "measured.orv"), os.path.join(folder, "two_plates_room.ntf"), False, 0)
        if doc is None:
            raise RuntimeError("no new project was made")
        data_folder = app.DAQDir()
        os.makedirs(data_folder, exist_ok=True)
        files = sorted(glob.glob(os.path.join(examples, "ExpData", "CD*.daq")))
        if not files:
            raise RuntimeError("no .daq files in " + os.path.join(examples, "ExpData"))
        for path in files:
            shutil.copy(path, data_folder)
        project = doc.Project()
        doc.AddAllExpPair()  # the experimental SEA data of the project
        daq = project.DAQData()
        for source, response in PAIRS:
            experiment = daq.AddExpPair(source, response, 0)
            run = experiment.AddNewExpData(False)
            given = band_range(run)
            measured = doc.ImportDaqData(run, False)
            if measured is None:
                raise RuntimeError("no measured data for %s - %s" % (source, response))
            prepare_run(run, project.OctaveManager(), given)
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
        quantities = [("CLF FLOOR -> WALL", "GetDirectClf", ("FLOOR", "WALL")),
                      ("CLF WALL -> FLOOR", "GetDirectClf", ("WALL", "FLOOR")),
                      ("total DLF FLOOR", "GetTotalDlf", ("FLOOR",)),
                      ("total DLF WALL", "GetTotalDlf", ("WALL",))]
        for title, member, names in quantities:
            measured = getattr(daq, member)(*names)
            expected = getattr(model, member)(*names)
            print("\n%s" % title)
            print("  band Hz    measured       model      dB")
            for centre, m, e in zip(centres, measured, expected):
                print("%9.0f  %10.4e  %10.4e  %s" % (centre, m, e, decibels(m, e)))
                rows.append((title, centre, m, e))
        print("\nThe room's loss factors are not measured: the power is injected into the plates only.")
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
    args = sys.argv[1:]
    octave = "--octave" in args
    args = [a for a in args if a != "--octave"]
    program = args[0] if len(args) > 0 else os.path.join(ROOT, "build", "default", "bin", "kelvor2")
    examples = args[1] if len(args) > 1 else os.path.join(ROOT, "examples")
    folder = tempfile.mkdtemp(prefix="kv-measured-")
    try:
        rows = run(program, examples, folder, octave)
    except (kv.ComError, RuntimeError, OSError) as e:
        print("measured_clfs: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    # Every band of the plates' loss factors holds a measured value near the model's (the noise-free
    # records differ from the model by the path through the room, about a decibel, more in octave
    # bands, which sum third-octave records): a value of another band or of no band is far off.
    return 0 if rows and all(m > 0 and e > 0 and abs(10 * math.log10(m / e)) < 3 for _, _, m, e in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
