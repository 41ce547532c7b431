#!/usr/bin/env python3
"""The automatic hybrid process on the measured example, from a script.

Starts KELVOR2 for automation (hidden), opens a copy of examples/two_plates_room_acquired.orv
with its measured data (examples/ExpData), makes the initial Hybrid SEA model from the measured
data (CreateSimpleInitialModel), solves it with 1 W at each plate, and prints per band the error
e = 10 log10(calculated / measured energy ratio) of the room for each plate, as mean and largest
|e|. It then runs the automatic hybrid process on the model with the settings workbook
examples/two_plates_room_AHP_PARAMS.xls (RunAHP), waits until it has finished (IsAHPRunning),
prints the same table for the updated model, the loss factors the run changed, and a digest of
the updated model's loss factors (two runs on fresh copies give the same digest).

Usage: auto_hybrid.py [--timeout SECONDS] [--keep FOLDER] [--workbook FILE] [--one-watt]
                      [PROGRAM [EXAMPLES]]
PROGRAM is the program (build/default/bin/kelvor2 of this repository when left out), EXAMPLES
the folder of the examples (this repository's examples/ when left out). With --keep the copy of
the example, the program's settings and its log folder (the run's logs) are made in FOLDER, a new
or empty folder, and kept; otherwise in a temporary folder that is removed. --workbook gives
another settings workbook than the example's. With --one-watt the 1 W results are made by the
one-watt solve (Create1WResult with oneWatt True: superposition of the model's cached 1 W
solutions) instead of the direct solve. The exit status is 1 when
a step fails, the run does not end within the time-out (600 s unless given), the mean |e| over
the processed bands did not fall, a band ends more than 0.1 dB worse than it began, or the program
does not end with exit status 0.
"""

import glob
import hashlib
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.dirname(HERE))
import kelvor2_automation as kv  # noqa: E402

EXAMPLE = "two_plates_room_acquired.orv"
WORKBOOK = "two_plates_room_AHP_PARAMS.xls"
SOURCES = ("FLOOR", "WALL")
TARGETS = ("ROOM",)
SUBSYSTEMS = ("FLOOR", "WALL", "ROOM")
# A band may end this much worse than it began: the run corrects the bands one by one and a
# later band's change of a shared loss factor moves an earlier band only within rounding.
WORSE_LIMIT_DB = 0.1


def copy_example(examples, folder):
    """The example project with its measured data beside it, in a folder of its own (the run
    saves the project and writes its logs)."""
    target = os.path.join(folder, "example")
    os.makedirs(os.path.join(target, "ExpData"))
    shutil.copy(os.path.join(examples, EXAMPLE), target)
    files = sorted(glob.glob(os.path.join(examples, "ExpData", "*.daq")))
    if not files:
        raise RuntimeError("no .daq files in " + os.path.join(examples, "ExpData"))
    for path in files:
        shutil.copy(path, os.path.join(target, "ExpData"))
    return os.path.join(target, EXAMPLE)


def values(v):
    return list(v) if isinstance(v, (list, tuple)) else [v]


def errors(results, daq, nbands):
    """Per band the errors e in dB of each target for each source, from the sources' 1 W
    results (recalculated from the model as it stands) and the measured energy ratios."""
    rows = [[] for _ in range(nbands)]
    for source in SOURCES:
        result = results[source]
        if not result.UpdateData():
            raise RuntimeError("the 1 W result at %s could not be recalculated" % source)
        for target in TARGETS:
            calculated = values(result.GetEnergyRatio(source, target))
            measured = values(daq.GetEnergyRatio(source, target))
            for b in range(nbands):
                c, m = calculated[b], measured[b]
                rows[b].append(10 * math.log10(c / m) if c > 0 and m > 0 else None)
    return rows


def summary(row):
    present = [abs(e) for e in row if e is not None]
    if not present:
        return None, None
    return sum(present) / len(present), max(present)


def loss_factors(model, nbands):
    """Every direct and global CLF between the subsystems and every total DLF, per band."""
    out = {}
    for a in SUBSYSTEMS:
        out[("total DLF", a, "")] = values(model.GetTotalDlf(a))
        for b in SUBSYSTEMS:
            if a != b:
                out[("direct CLF", a, b)] = values(model.GetDirectClf(a, b))
                out[("global CLF", a, b)] = values(model.GetGlobalClf(a, b))
    return {k: (v + [0.0] * nbands)[:nbands] for k, v in out.items()}


def digest(factors):
    h = hashlib.sha256()
    for key in sorted(factors):
        h.update(repr(key).encode())
        for x in factors[key]:
            h.update(struct.pack("<d", float(x)))
    return h.hexdigest()


def fmt(x):
    return "%7.3f" % x if x is not None else "      -"


def print_table(centres, before, after, bands):
    print("\nerror |e| in dB of %s for sources %s, per band" % (", ".join(TARGETS), ", ".join(SOURCES)))
    print("  band Hz   mean before  max before   mean after   max after")
    for b in bands:
        mb, xb = summary(before[b])
        ma, xa = summary(after[b])
        print("%9.0f   %s      %s      %s      %s" % (centres[b], fmt(mb), fmt(xb), fmt(ma), fmt(xa)))


def wait_or_kill(process, seconds=60):
    """A program started for automation ends once its client has gone; one that does not is ended."""
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def run(program, examples, folder, timeout, workbook, one_watt=False):
    """The steps; returns (centres, before, after, processed bands, changed factors, digest)."""
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    # A private automation endpoint and settings: a program of the user is never met.
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    path = copy_example(examples, folder)
    app = kv.start_server(program, env=env)
    process = app._conn.process
    try:
        doc = app.OpenProjectFile(path)
        if doc is None:
            raise RuntimeError("the example %s did not open" % path)
        project = doc.Project()
        daq = project.DAQData()
        model = doc.CreateSimpleInitialModel()
        if model is None:
            raise RuntimeError("CreateSimpleInitialModel made no model")
        results = {}
        for source in SOURCES:
            results[source] = project.Create1WResult(model, source, one_watt, True)
            if results[source] is None:
                raise RuntimeError("no 1 W result at %s" % source)
        bands = model.OctaveManager()
        nbands = bands.FreqCount()
        centres = [bands.Freq(b) for b in range(nbands)]
        before = errors(results, daq, nbands)
        factors_before = loss_factors(model, nbands)
        if not doc.RunAHP(model, workbook):
            raise RuntimeError("RunAHP did not start the run")
        until = time.time() + timeout
        while doc.IsAHPRunning():
            if time.time() > until:
                doc.AbortAHP()
                raise RuntimeError("the run did not end within %g s (stopped)" % timeout)
            time.sleep(0.2)
        after = errors(results, daq, nbands)
        factors_after = loss_factors(model, nbands)
        changed = [(k, b, factors_before[k][b], factors_after[k][b]) for k in sorted(factors_after)
                   for b in range(nbands) if factors_before[k][b] != factors_after[k][b]]
        print("\nloss factors the run changed:")
        for (kind, a, b), band, old, new in changed:
            name = "%s %s" % (kind, a) + (" -> %s" % b if b else "")
            print("  %-28s %7.0f Hz  %.5e -> %.5e" % (name, centres[band], old, new))
        if not changed:
            print("  none")
        model_digest = digest(factors_after)
        del doc, project, daq, model, bands, results
        app.Quit(False)
    finally:
        app._conn.close()
        del app
        wait_or_kill(process)
    if process.returncode != 0:
        raise RuntimeError("the program ended with exit status %d" % process.returncode)
    processed = [b for b in range(nbands) if summary(before[b])[0] is not None]
    return centres, before, after, processed, changed, model_digest


def main():
    args = sys.argv[1:]
    timeout, keep, workbook = 600.0, None, None
    one_watt = "--one-watt" in args
    if one_watt:
        args.remove("--one-watt")
    for option in ("--timeout", "--keep", "--workbook"):
        if option in args:
            i = args.index(option)
            if i + 1 >= len(args):
                print("auto_hybrid: %s needs a value" % option, file=sys.stderr)
                return 2
            if option == "--timeout":
                timeout = float(args[i + 1])
            elif option == "--keep":
                keep = os.path.abspath(args[i + 1])
            else:
                workbook = os.path.abspath(args[i + 1])
            del args[i:i + 2]
    program = args[0] if len(args) > 0 else os.path.join(ROOT, "build", "default", "bin", "kelvor2")
    examples = args[1] if len(args) > 1 else os.path.join(ROOT, "examples")
    workbook = workbook or os.path.join(examples, WORKBOOK)
    if keep is not None:
        if os.path.exists(keep) and os.listdir(keep):
            print("auto_hybrid: %s is not empty" % keep, file=sys.stderr)
            return 2
        os.makedirs(keep, exist_ok=True)
    folder = keep if keep is not None else tempfile.mkdtemp(prefix="kv-auto-hybrid-")
    try:
        centres, before, after, processed, changed, model_digest = run(program, examples, folder, timeout, workbook,
                                                                       one_watt)
    except (kv.ComError, RuntimeError, OSError) as e:
        print("auto_hybrid: %s" % e, file=sys.stderr)
        return 1
    finally:
        if keep is None:
            shutil.rmtree(folder, ignore_errors=True)
    print_table(centres, before, after, processed)
    mean_before = [summary(before[b])[0] for b in processed]
    mean_after = [summary(after[b])[0] for b in processed]
    if not processed or any(m is None for m in mean_after):
        print("auto_hybrid: the updated model has no error in a processed band", file=sys.stderr)
        return 1
    total_before = sum(mean_before) / len(processed)
    total_after = sum(mean_after) / len(processed)
    print("\nmean |e| over the bands: %.4f dB before, %.4f dB after" % (total_before, total_after))
    print("model digest: %s" % model_digest)
    status = 0
    worse = [centres[b] for b, mb, ma in zip(processed, mean_before, mean_after) if ma > mb + WORSE_LIMIT_DB]
    if worse:
        print("auto_hybrid: bands more than %g dB worse: %s" % (WORSE_LIMIT_DB, worse), file=sys.stderr)
        status = 1
    if not total_after < total_before:
        print("auto_hybrid: the mean error did not fall", file=sys.stderr)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
