#!/usr/bin/env python3
"""The automatic hybrid process beside a script, on copies of the measured example in programs
started for automation without a display (nobody can answer a box there):

- a model without a 1 W result at a source of its group: RunAHP raises error 2 with message 8183
  naming the source, and the program answers the next call;
- refusals name their reason: a missing workbook (8099), a directory, a file that is no workbook,
  a run already under way on the model (error 15, 8580);
- a refused run and a finished run leave the model free: the next RunAHP starts;
- while a run is under way every member that would change, remove, save or close the project, or
  read what the worker writes, is refused with error 15 and a text naming the run's model, Quit
  too; the run then ends with the model of an undisturbed run, and the project file holds the
  run's last save;
- a workbook asking more than 10 cycles of a repeat count, or a band in more than 10 rows, is
  refused at the start with the key or the band and the value (error 2);
- AbortAHP ends runs of the longest workbooks allowed within a second; without a run it is
  refused (error 15), and with an argument it is refused too;
- the client's connection closing during a run stops it, and the program ends;
- every program started ends with exit status 0.

Usage: automation_ahp_guard.py PROGRAM SOURCE
"""
import contextlib
import hashlib
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_initial_model import copy_measured_example  # noqa: E402
from e2e_support import PROGRAM, SOURCE, check, headless_env, kill_hung, kv, run_in_temp  # noqa: E402

FIXTURES = os.path.join(SOURCE, "tests", "fixtures", "ahp")
WORKBOOK = os.path.join(FIXTURES, "ahp_two_plates_room.xls")
# The example's own settings: every band, both plates; a run long enough to be disturbed.
LONG_WORKBOOK = os.path.join(SOURCE, "examples", "two_plates_room_AHP_PARAMS.xls")
ENDLESS = [os.path.join(FIXTURES, "ahp_two_plates_room_endless_%s.xls" % k) for k in ("ac", "st")]
BAND_ROWS = os.path.join(FIXTURES, "ahp_two_plates_room_band_rows.xls")
# The longest runs a workbook may ask on the example, and the example's own settings.
LONGEST = [os.path.join(FIXTURES, "ahp_two_plates_room_bound_st.xls"), LONG_WORKBOOK]
SUBSYSTEMS = ("FLOOR", "WALL", "ROOM")
RUN_TIMEOUT = 120


def start(root, name):
    """A program on its own copy of the measured example: (app, process, document, project path)."""
    folder = os.path.join(root, name)
    os.mkdir(folder)
    path = copy_measured_example(folder)
    app = kv.start_server(PROGRAM, env=headless_env(folder))
    doc = app.OpenProjectFile(path)
    check(doc is not None, "%s: the example opened" % name)
    return app, app._conn.process, doc, path


def end(app, process, name, quit_first=True):
    """Quits (unless the connection is to go alone), closes the connection and checks that the
    program ends with status 0 within a minute."""
    try:
        if quit_first:
            app.Quit(False)
    finally:
        app._conn.close()
        try:
            process.wait(60)
        except subprocess.TimeoutExpired:
            check(False, "%s: the program did not end" % name)
            kill_hung(process)
            return
    check(process.returncode == 0, "%s: exit status 0, got %d" % (name, process.returncode))


@contextlib.contextmanager
def program(root, name):
    """A program on its own copy of the measured example for the body of the with statement:
    (app, document, project path); then it is quit and must end with status 0."""
    app, process, doc, path = start(root, name)
    try:
        yield app, doc, path
    finally:
        del doc
        end(app, process, name)


def refused(call, code, *texts):
    """Whether the call raised the automation error code whose text holds every text."""
    try:
        call()
    except kv.ComError as e:
        ok = e.code == code and all(t in e.description for t in texts)
        if not ok:
            print("refused with %r" % e, flush=True)
        return ok
    return False


def wait_idle(doc, seconds):
    """Polls IsAHPRunning until the run has ended; the seconds it took, None when it did not."""
    begin = time.time()
    while doc.IsAHPRunning():
        if time.time() - begin > seconds:
            return None
        time.sleep(0.02)
    return time.time() - begin


def model_digest(model):
    h = hashlib.sha256()
    for a in SUBSYSTEMS:
        for values in [model.GetTotalDlf(a)] + [model.GetDirectClf(a, b) for b in SUBSYSTEMS if b != a]:
            for x in values if isinstance(values, (list, tuple)) else [values]:
                h.update(struct.pack("<d", float(x)))
    return h.hexdigest()


def prepared_model(doc, sources=("FLOOR",)):
    project = doc.Project()
    model = doc.CreateSimpleInitialModel()
    for source in sources:
        check(project.Create1WResult(model, source, False, True) is not None, "a 1 W result at %s" % source)
    return project, model


def refusals(root):
    with program(root, "refusals") as (_, doc, _):
        # No 1 W result at the group's source: the reason, at once, and the program goes on.
        bare = doc.CreateSimpleInitialModel()
        check(refused(lambda: doc.RunAHP(bare, WORKBOOK), 2, "FLOOR"), "no result at FLOOR: error 2 naming it")
        check(doc.IsAHPRunning() is False, "the program answers after the refusal")
        _, model = prepared_model(doc)
        cases = [
            ("a missing workbook", os.path.join(root, "missing.xls"), "missing.xls"),
            ("a directory", root, os.path.basename(root)),
            ("no workbook", os.path.join(FIXTURES, "ahp_not_a_workbook.xls"), "ahp_not_a_workbook.xls"),
            ("no sheet AHP_PARAMS", os.path.join(FIXTURES, "ahp_other_sheet.xls"), "AHP_PARAMS"),
        ]
        for what, path, text in cases:
            check(refused(lambda: doc.RunAHP(model, path), 2, text, "Argument 2"), "%s: error 2 with its reason" % what)
        # Counts and band rows beyond the bound: the key or the band and the value, before a run.
        bounds = [
            (ENDLESS[0], "AC_REPEAT_COUNT is 1000000000"),
            (ENDLESS[1], "TARGET_REPEAT_COUNT is 1000000"),
            (BAND_ROWS, "The band 250 Hz is listed 11 times"),
        ]
        for path, text in bounds:
            check(refused(lambda: doc.RunAHP(model, path), 2, text, "at most 10", "Argument 2"),
                  "%s: error 2 naming the value" % os.path.basename(path))
            check(doc.IsAHPRunning() is False, "%s: no run started" % os.path.basename(path))
        # Nothing to stop, and a stop with an argument.
        check(refused(lambda: doc.AbortAHP(), 15, "nothing to stop"), "AbortAHP without a run: error 15")
        try:
            doc.AbortAHP(1)
            check(False, "AbortAHP with an argument is refused")
        except kv.ComError as e:
            check(e.hresult & 0xFFFFFFFF == 0x8002000E, "AbortAHP with an argument: a bad count of arguments, got %r" % e)
            check(e.description == "AbortAHP takes no argument; 1 was given.",
                  "AbortAHP with an argument: the text names the member, got %r" % e.description)
        # The refused runs left the model free; a finished run does too.
        for n in (1, 2):
            check(doc.RunAHP(model, WORKBOOK) is True, "run %d after the refusals started" % n)
            if n == 1:
                check(refused(lambda: doc.RunAHP(model, WORKBOOK), 15), "a second start while it runs: error 15")
            check(wait_idle(doc, RUN_TIMEOUT) is not None, "run %d ended" % n)


def undisturbed_digest(root):
    with program(root, "undisturbed") as (_, doc, _):
        _, model = prepared_model(doc, ("FLOOR", "WALL"))
        check(doc.RunAHP(model, LONG_WORKBOOK) is True, "undisturbed: the run started")
        check(wait_idle(doc, RUN_TIMEOUT) is not None, "undisturbed: the run ended")
        return model_digest(model)


def changes_during_run(root, digest):
    with program(root, "changes") as (app, doc, _):
        project, model = prepared_model(doc, ("FLOOR", "WALL"))
        daq = project.DAQData()
        model_name = model.Name()
        check(doc.RunAHP(model, LONG_WORKBOOK) is True, "changes: the run started")
        members = [
            ("DeleteElement of the measured data", lambda: doc.DeleteElement(daq)),
            ("DeleteElement of the model", lambda: doc.DeleteElement(model)),
            ("project.DeleteChild", lambda: project.DeleteChild(0)),
            ("project.Remove", lambda: project.Remove(0)),
            ("project.DeleteAll", lambda: project.DeleteAll()),
            ("project.RemoveAll", lambda: project.RemoveAll()),
            ("project Name", lambda: setattr(project, "Name", "renamed")),
            ("model Name", lambda: setattr(model, "Name", "renamed")),
            ("Save", lambda: doc.Save()),
            ("SaveAs", lambda: doc.SaveAs(os.path.join(root, "copy.orv"))),
            ("Close", lambda: doc.Close(False)),
            ("Quit(True)", lambda: app.Quit(True)),
            ("Quit(False)", lambda: app.Quit(False)),
            # What a change not listed above would reach, and a reader of what the worker writes.
            ("project.ClearTargetSubsystems", lambda: project.ClearTargetSubsystems()),
            ("model UpdateModelType", lambda: setattr(model, "UpdateModelType", 0)),
            ("model.CorrectEtaMatrix", lambda: model.CorrectEtaMatrix()),
            ("doc.FlattenHighFreqExpErs", lambda: doc.FlattenHighFreqExpErs()),
            ("model.GetTotalDlf", lambda: model.GetTotalDlf("FLOOR")),
        ]
        for what, call in members:
            if not doc.IsAHPRunning():
                check(False, "the run ended before %s was tried" % what)
                break
            check(refused(call, 15, "automatic hybrid process", model_name, "IsAHPRunning"),
                  "%s during the run: error 15 naming the run" % what)
        check(wait_idle(doc, RUN_TIMEOUT) is not None, "changes: the run ended")
        check(model_digest(model) == digest, "the disturbed run ends with the undisturbed model")
        check(not os.path.exists(os.path.join(root, "copy.orv")), "SaveAs during the run wrote nothing")
        check(project.ChildCount() > 0 and project.DAQData() is not None, "the project keeps its elements")


def aborts(root):
    worst, stopped = 0.0, 0
    with program(root, "aborts") as (_, doc, _):
        _, model = prepared_model(doc, ("FLOOR", "WALL"))
        for workbook in LONGEST:
            name = os.path.basename(workbook)
            check(doc.RunAHP(model, workbook) is True, "%s: the run started" % name)
            time.sleep(0.5)
            if not doc.IsAHPRunning():
                print("%s: the run ended within half a second" % name, flush=True)
                continue
            begin = time.time()
            doc.AbortAHP()
            check(wait_idle(doc, 30) is not None, "%s: AbortAHP ended the run" % name)
            worst = max(worst, time.time() - begin)
            stopped += 1
    print("worst abort: %.3f s over %d runs" % (worst, stopped), flush=True)
    check(stopped > 0, "a run was still under way to be stopped")
    check(worst < 1.0, "AbortAHP ends every run within 1 s (worst %.3f s)" % worst)


def connection_ends_run(root):
    app, process, doc, _ = start(root, "connection")
    _, model = prepared_model(doc, ("FLOOR", "WALL"))
    check(doc.RunAHP(model, LONGEST[0]) is True, "connection: the run started")
    time.sleep(0.3)
    del model, doc
    end(app, process, "connection", quit_first=False)


def body(root):
    refusals(root)
    digest = undisturbed_digest(root)
    changes_during_run(root, digest)
    aborts(root)
    connection_ends_run(root)


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-ahp-guard-", body))
