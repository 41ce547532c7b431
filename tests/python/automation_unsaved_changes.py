#!/usr/bin/env python3
"""What a script changes is kept: each member a script changes the project with, called on a copy
of examples/two_plates_room.orv in a program started for automation without a display, marks the
document modified; Quit(True) then ends the program with status 0, and a program started again
reads the new value from the file. A script that only reads leaves the document unmodified and
its file as it was; refused calls (a subsystem the project lacks, a NUL character in a text)
name the argument and leave the document unmodified.

Usage: automation_unsaved_changes.py PROGRAM SOURCE
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import PROGRAM, SOURCE, check, headless_env, kill_hung, kv, run_in_temp  # noqa: E402

EXAMPLE = "two_plates_room.orv"


def set_name(model, name):
    model.Name = name


# name | the change (project, model) | what the file holds afterwards (project, model)
CHANGES = [
    ("UpdateTotalDlf", lambda p, m: m.UpdateTotalDlf("ROOM", 0, 0.0234),
     lambda p, m: m.GetTotalDlf("ROOM", 0) == 0.0234),
    ("UpdateDirectClf", lambda p, m: m.UpdateDirectClf("FLOOR", "WALL", 0, 0.0123),
     lambda p, m: m.GetDirectClf("FLOOR", "WALL", 0) == 0.0123),
    ("InitClf", lambda p, m: m.InitClf(0.01, True),
     lambda p, m: m.GetDirectClf("FLOOR", "WALL", 0) == 0.01),
    ("AddTargetSubsystem", lambda p, m: p.AddTargetSubsystem("WALL"),
     lambda p, m: p.IsTargetSubsystem("WALL")),
    ("a Name put", lambda p, m: set_name(m, "Renamed"),
     lambda p, m: m.Name() == "Renamed"),
]


def with_project(path, body, quit_args):
    """Opens the project in a program started for automation (with folders of its own beside the
    project), runs body(doc, project, model), then quits with quit_args; gives the program's exit
    status (None when it did not end)."""
    home = tempfile.mkdtemp(prefix="program-", dir=os.path.dirname(path))
    app = kv.start_server(PROGRAM, env=headless_env(home))
    process = app._conn.process
    try:
        doc = app.OpenProjectFile(path)
        project = doc.Project()
        model = project.HSEAModelData().Item(0)
        body(doc, project, model)
        del doc, project, model
        app.Quit(*quit_args)
    finally:
        app._conn.close()
        del app
    try:
        return process.wait(60)
    except Exception:
        kill_hung(process)
        return None


def copy_example(root, name):
    folder = os.path.join(root, name.replace(" ", "_"))
    os.makedirs(folder)
    path = os.path.join(folder, EXAMPLE)
    shutil.copy(os.path.join(SOURCE, "examples", EXAMPLE), path)
    return path


def expect_refusal(call, named, what):
    try:
        call()
    except kv.ComError as e:
        check(e.code == 2, "%s: code 2, got %d (%s)" % (what, e.code, e.description))
        check(named in e.description, "%s: the refusal names %s: %s" % (what, named, e.description))
        return
    check(False, what + ": not refused")


def body(root):
    for name, change, holds in CHANGES:
        path = copy_example(root, name)

        def make(doc, project, model):
            check(not doc.Modified(), name + ": the opened project is not modified")
            change(project, model)
            check(doc.Modified(), name + ": the change marks the project modified")

        status = with_project(path, make, (True,))
        check(status == 0, "%s: Quit(True) ends the program with status 0, got %r" % (name, status))
        seen = []
        status = with_project(path, lambda d, p, m: seen.append(bool(holds(p, m))), (False,))
        check(seen == [True], name + ": the file opened again holds the change")
        check(status == 0, "%s: the second program ends with status 0, got %r" % (name, status))

    # Reads and refused calls change nothing: Quit without saving ends the program, the file stays.
    path = copy_example(root, "reads")
    with open(path, "rb") as f:
        before = f.read()

    def read(doc, project, model):
        model.GetTotalDlf("ROOM", 0)
        model.GetDirectClf("FLOOR", "WALL")
        project.IsTargetSubsystem("ROOM")
        model.Name()
        expect_refusal(lambda: project.AddTargetSubsystem("CEILING"), "1", "AddTargetSubsystem of a name the project lacks")
        check(not project.IsTargetSubsystem("CEILING"), "the name the project lacks is not a target")
        expect_refusal(lambda: project.AddTargetSubsystem("WALL\x00X"), "AddTargetSubsystem", "a name with a NUL")
        check(not project.IsTargetSubsystem("WALL"), "the name cut at its NUL is not a target")
        expect_refusal(lambda: set_name(model, "A\x00B"), "Name", "a Name put with a NUL")
        check(model.Name() != "A", "the Name put with a NUL left the name")
        check(not doc.Modified(), "reads and refused calls leave the project unmodified")

    status = with_project(path, read, ())
    check(status == 0, "reads: Quit ends the program with status 0, got %r" % status)
    with open(path, "rb") as f:
        check(f.read() == before, "reads: the file is as it was")


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-unsaved-", body))
