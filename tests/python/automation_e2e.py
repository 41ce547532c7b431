#!/usr/bin/env python3
"""End to end: a Python script drives a running kelvor2 (started interactively, under an X
display) and one started for automation, through the automation endpoint.

Usage: automation_e2e.py <kelvor2 program> <source folder>
Each run uses private runtime and configuration folders, so it never meets the user's program.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from e2e_support import PROGRAM, SOURCE, check, failures, kv, summary, wait_for_end


def expect_error(f, hresult=None, code=None, what=""):
    try:
        f()
    except kv.ComError as e:
        if hresult is not None:
            check(e.hresult == hresult, "%s: HRESULT 0x%08X" % (what, e.hresult & 0xFFFFFFFF))
        if code is not None:
            check(e.code == code, "%s: code %d (%s)" % (what, e.code, e.description))
        return e
    failures.append(what + ": no error")
    print("FAILED:", what, "no error", flush=True)
    return None


def drive(app, folder, label):
    """The scenario of the automation scripts, against one program."""
    print(label, "process", app.ProcessID(), flush=True)
    check(app.Name() == "KELVOR2", label + ": Name")
    expect_error(lambda: app.NoSuchMember, kv.DISP_E_UNKNOWNNAME, what=label + ": unknown member")
    e = expect_error(lambda: app.OpenProjectFile(""), code=2, what=label + ": empty path")
    check(e is not None and "1" in e.description, label + ": the argument's position is named")
    expect_error(lambda: app.CreateObject("CAppProxy"), code=2, what=label + ": CreateObject of the application")

    # The variant array's table.
    array = app.CreateObject("CVariantArray")
    check([array.Add(v) for v in (1.5, "two", 3)] == [0, 1, 2], label + ": Add returns 0, 1, 2")
    array.Insert(3, "end")
    check(array.Count() == 4, label + ": Insert at the count appends")
    expect_error(lambda: array.Insert(5, "x"), code=3, what=label + ": Insert at count + 1")
    check(array.Find("two") == -1, label + ": Find of an equal string")
    check(array.Find(3) == 2, label + ": Find of the same integer")
    check(array.Item(1) == "two", label + ": Item")
    array.release()

    # The example project: its models, an input-power set solved, the energies.
    path = os.path.join(folder, "two_plates_room.orv")
    shutil.copy(os.path.join(SOURCE, "examples", "two_plates_room.orv"), path)
    doc = app.OpenProjectFile(path)
    check(doc is not None, label + ": the project opened")
    expect_error(lambda: app.OpenProjectFile(path), code=9, what=label + ": a project is already open")
    project = doc.Project()
    models = project.HSEAModelData()
    names = [models.Item(i).Name() for i in range(models.Count())]
    print(label, "Hybrid SEA models:", names, flush=True)
    check(len(names) == 1, label + ": one Hybrid SEA model")
    analytical = project.ASEAModelData().Item(0)
    power = None
    for i in range(project.ChildCount()):
        name = project.Child(i).Name()
        if name.startswith("Input Power Data"):
            power = name
    check(power is not None, label + ": the input-power set")
    stored = project.ResultData(analytical).Item(0)  # solved in process when the example was made
    result = project.Solve(analytical, power, False)
    for subsystem in ("FLOOR", "WALL", "ROOM"):
        mine, theirs = result.GetEnergy(subsystem), stored.GetEnergy(subsystem)
        check(mine == theirs, "%s: energies of %s %r != %r" % (label, subsystem, mine, theirs))
    check(len(result.GetEnergy("WALL")) > 0, label + ": energies per band")
    # An argument of the wrong type names its position.
    e = expect_error(lambda: project.Solve(analytical, 12.5, kv.MISSING), what=label + ": wrong data-set argument")
    check(e is not None and e.code in (2, 5), label + ": the documented error code for argument 2")
    return doc


def measured(app, folder):
    """The experimental SEA data of the example with measured data: band arguments, the forms and
    errors of GetExpPair, the user target table and the database mapping."""
    path = os.path.join(folder, "two_plates_room_measured.orv")
    shutil.copy(os.path.join(SOURCE, "examples", "two_plates_room_measured.orv"), path)
    doc = app.OpenProjectFile(path)
    daq = doc.Project().DAQData()
    check(daq is not None, "measured: the experimental SEA data")
    if daq is None:
        doc.Close(False)
        return
    check(daq.dispid("GetEnergyRatio") == 7, "measured: GetEnergyRatio at DISPID 7")
    check(daq.dispid("MergeOrder") == 0x10001, "measured: the data set's first member at 0x10001")
    check(daq.dispid("ClassName") == 0x20001, "measured: the element's first member at 0x20001")
    ratios = daq.GetEnergyRatio("FLOOR", "WALL")
    check(isinstance(ratios, list) and all(isinstance(v, float) for v in ratios), "measured: an array of doubles")
    bands = len(ratios)
    check(bands > 0 and abs(ratios[0] - 0.1) < 1e-12, "measured: the measured ratio of the first band")
    check(daq.GetEnergyRatio("FLOOR", "WALL", bands - 1) == ratios[-1], "measured: one band")
    e = expect_error(lambda: daq.GetEnergyRatio("FLOOR", "WALL", bands), code=3, what="measured: band = count")
    check(e is not None and "3" in e.description, "measured: the band's argument is named")
    expect_error(lambda: daq.GetExpPair("ER", "FLOOR", "WALL", 1, 1), code=12, what="measured: a fifth argument")
    pair = daq.GetExpPair("ER", "FLOOR", "WALL")
    check(pair is not None, "measured: the ER experiment by kind and names")
    run = daq.GetExpPair("ER", "FLOOR", "WALL", "1")
    check(run is not None and run.Name() == "#01", "measured: the run named from the text 1")
    check(daq.GetExpPair("ER", "FLOOR", "WALL", 7) is None, "measured: no run #07")
    expect_error(lambda: daq.SetUserTargetLp([[1, 2], [3, 4]]), code=2, what="measured: a 2 x n table")
    expect_error(lambda: daq.SetUserTargetLp([[1.5], [2.5], [3.5]]), code=2, what="measured: a table of doubles")
    expect_error(lambda: daq.ExpDatabaseMappingIndex(5), code=3, what="measured: mapping index 5")
    check(daq.QtuChDB() is None, "measured: QtuChDB is null")
    doc.Close(False)


def damaged(app, folder):
    """Damaged projects fail OpenProjectFile at once with the message a box would show, and the
    hidden program serves the next request."""
    fixtures = os.path.join(SOURCE, "tests", "fixtures", "archive")
    paths = [os.path.join(fixtures, f) for f in sorted(os.listdir(fixtures)) if f.endswith(".orv")]
    with open(os.path.join(SOURCE, "examples", "two_plates_room.orv"), "rb") as f:
        whole = f.read()
    truncated = os.path.join(folder, "truncated.orv")
    with open(truncated, "wb") as f:
        f.write(whole[: len(whole) // 2])
    paths.append(truncated)
    for path in paths:
        name = os.path.basename(path)
        start = time.monotonic()
        e = expect_error(lambda: app.OpenProjectFile(path), what="OpenProjectFile of " + name)
        elapsed = time.monotonic() - start
        print("OpenProjectFile of %s failed after %.3f s: %s" % (name, elapsed, e), flush=True)
        check(elapsed < 1, name + ": the error comes within a second")
        check(e is not None and e.description, name + ": the error carries the message text")
        check(app.Name() == "KELVOR2", name + ": the program serves the next request")


def main():
    root = tempfile.mkdtemp(prefix="kv-e2e-")
    runtime = os.path.join(root, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_CONFIG_HOME"] = os.path.join(root, "config")
    os.environ.update({"XDG_RUNTIME_DIR": runtime})
    try:
        # ---- beside an interactively started program ----
        interactive = subprocess.Popen([PROGRAM], env=env, cwd=root)
        try:
            app = kv.get_active_object(wait=60)
            folder = os.path.join(root, "interactive")
            os.mkdir(folder)
            doc = drive(app, folder, "interactive")
            # A second interactive program finds the first registered and stays unregistered.
            second = subprocess.Popen([PROGRAM], env=env, cwd=root)
            time.sleep(3)
            again = kv.get_active_object()
            check(again.ProcessID() == interactive.pid, "the first program stays the running one")
            second.terminate()
            second.wait(30)
            del doc, again
            # The user's project is not dropped silently.
            project_doc = app.ProjectFile()
            project_doc.Modified = True
            expect_error(lambda: project_doc.Close(), code=13, what="Close with unsaved changes")
            check(project_doc.Modified(), "the refused Close leaves the project modified")
            expect_error(lambda: app.Quit(), code=13, what="Quit with unsaved changes")
            app.Quit(False)
            interactive.wait(60)
        finally:
            if interactive.poll() is None:
                interactive.kill()
                interactive.wait()

        # ---- beside a program started for automation ----
        app = kv.start_server(PROGRAM, env=env)
        process = app._conn.process
        folder = os.path.join(root, "automation")
        os.mkdir(folder)
        doc = drive(app, folder, "automation")
        doc.Close(False)
        del doc
        measured(app, folder)
        damaged(app, folder)
        app._conn.close()
        del app
        wait_for_end(process)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
