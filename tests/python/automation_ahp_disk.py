#!/usr/bin/env python3
"""Runs of the automatic hybrid process that cannot keep their work, and a project that two
programs open, on copies of the measured example in programs started for automation without a
display:

- the disk of the project fills during a run: the client's next IsAHPRunning raises an error
  that says the disk is full, and so does every later poll; the program answers on and ends with
  status 0, and the project file reloads (the script mounts a small file system of its own where
  the machine lets it: unshare and tmpfs; otherwise it says so and skips this case);
- TempFiles replaced by a file during a run ends the run with a reason that names it, raised by
  every poll until the next start;
- the copy of the project a run keeps in TempFiles holds the project as it was at the start:
  the new Hybrid SEA model and its results, never saved, and the model before the run;
- a read-only project folder (a read-only mount, where the machine lets the script make one) and
  a TempFiles that is a file are refused at the start, with the folder named, and the refused
  start writes no log;
- a second program on an open project is told which process has it; asked for read-only it opens
  the project, and its saves are refused naming that process; the first program's run keeps its
  work;
- SIGTERM, SIGINT and SIGHUP during a run stop the run and end the program with status 0; the
  project reloads.

Usage: automation_ahp_disk.py PROGRAM SOURCE
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_ahp_guard import LONG_WORKBOOK, WORKBOOK, model_digest, prepared_model, refused, wait_idle  # noqa: E402
from automation_initial_model import copy_measured_example  # noqa: E402
from e2e_support import PROGRAM, SOURCE, check, headless_env, kill_hung, kv, run_in_temp  # noqa: E402

RUN_TIMEOUT = 120
INNER = "KV_AHP_DISK_INNER"


# The rows of tests/fixtures/ahp/ahp_two_plates_room.xls.
TWO_PLATES_ROOM_ROWS = [["#@3.0"], ["FREQ", 250.0], ["FREQ", 500.0], ["TARGET_SUBSYSTEM", "ROOM"],
                        ["TARGET_REPEAT_COUNT", 2.0], ["ST_REPEAT_COUNT", 1.0], ["AC_REPEAT_COUNT", 1.0],
                        ["AS2_CLF_CORRECTION", 1.0], ["SLAVE_MODE", 0.0], ["AC_FREQ", 0.0],
                        ["PROCESS_OPTION", 5.0], ["TARGET_ERROR", 0.5], ["ST_SRC_GROUP", 0.0, "FLOOR", 3.0]]


def write_xlsx(path, rows, sheet="AHP_PARAMS"):
    """A workbook of one sheet in the Office Open XML form, numbers and inline texts."""
    cells = []
    for r, row in enumerate(rows, 1):
        out = []
        for c, value in enumerate(row):
            ref = "%s%d" % ("ABCD"[c], r)
            if isinstance(value, float):
                out.append('<c r="%s"><v>%r</v></c>' % (ref, value))
            else:
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, value))
        cells.append('<row r="%d">%s</row>' % (r, "".join(out)))
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
        'workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.'
        'spreadsheetml.worksheet+xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
        'package/2006/relationships"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>' % rel,
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
        '<sheet name="%s" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel, sheet),
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.'
        'openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" '
        'Target="worksheets/sheet1.xml"/></Relationships>' % rel,
        "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s'
        '</sheetData></worksheet>' % (main, "".join(cells)),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


_starts = [0]


def start(folder):
    """A program with private runtime and configuration folders beside the folder: (app, process)."""
    _starts[0] += 1
    env_root = "%s_env%d" % (folder, _starts[0])
    os.makedirs(env_root)
    app = kv.start_server(PROGRAM, env=headless_env(env_root))
    return app, app._conn.process


def end(app, process, name, quit_first=True):
    try:
        if quit_first:
            app.Quit(False)
    except kv.ComError as e:
        check(False, "%s: Quit failed: %s" % (name, e))
    finally:
        app._conn.close()
    try:
        process.wait(60)
    except subprocess.TimeoutExpired:
        check(False, "%s: the program did not end" % name)
        kill_hung(process)
        return
    check(process.returncode == 0, "%s: exit status 0, got %d" % (name, process.returncode))


def reloads(path, name):
    """Whether a new program opens the project file."""
    app, process = start(os.path.dirname(path))
    try:
        doc = app.OpenProjectFile(path)
        ok = doc is not None and doc.Project() is not None
        del doc
    except kv.ComError as e:
        print("%s: the reload failed: %s" % (name, e), flush=True)
        ok = False
    end(app, process, name + " (reload)")
    return ok


def fill(folder):
    """Writes into the folder until its file system takes no more."""
    block = b"x" * 65536
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(block)
        except OSError:
            pass


def can_mount():
    return subprocess.run(["unshare", "-rm", "sh", "-c", "mount -t tmpfs tmpfs /mnt 2>/dev/null || "
                           "mount -t tmpfs tmpfs \"$TMPDIR\""], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def full_disk(root):
    disk = os.path.join(root, "disk")
    os.mkdir(disk)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", disk], check=True)
    path = copy_measured_example(disk)
    app, process = start(disk)
    try:
        doc = app.OpenProjectFile(path)
        _, model = prepared_model(doc, ("FLOOR", "WALL"))
        check(doc.Save() is True, "full disk: the prepared project saved")
        check(doc.RunAHP(model, LONG_WORKBOOK) is True, "full disk: the run started")
        fill(disk)
        reason = None
        begin = time.time()
        while time.time() - begin < RUN_TIMEOUT:
            try:
                if not doc.IsAHPRunning():
                    break
            except kv.ComError as e:
                reason = e.description
                break
            time.sleep(0.02)
        print("full disk: the run ended with %r" % reason, flush=True)
        check(reason is not None and "disk is full" in reason, "full disk: the client is told the disk is full")
        check(polls_fail_with(doc, reason), "full disk: a later poll is told the same")
        del model, doc
    finally:
        end(app, process, "full disk")
    os.remove(os.path.join(disk, "filler"))
    check(reloads(path, "full disk"), "full disk: the project file reloads")


def run_failure(doc):
    """Polls the run until it ends: the reason a poll raises, or None when it ended without."""
    begin = time.time()
    while time.time() - begin < RUN_TIMEOUT:
        try:
            if not doc.IsAHPRunning():
                return None
        except kv.ComError as e:
            return e.description
        time.sleep(0.02)
    check(False, "the run ended within %d s" % RUN_TIMEOUT)
    return None


def polls_fail_with(doc, reason, polls=3):
    """Whether every one of a few polls after a failed run raises its reason: the poll of the
    client that started the run and that of any other are alike (the program keeps the reason
    until the next start)."""
    for _ in range(polls):
        try:
            doc.IsAHPRunning()
            return False
        except kv.ComError as e:
            if e.description != reason:
                print("a later poll raised %r" % e.description, flush=True)
                return False
    return True


def temp_files_replaced(root):
    """TempFiles becomes a file during a run: the run cannot keep its error tables and ends with
    the reason, naming the folder; every poll is told until the next start."""
    folder = os.path.join(root, "replaced")
    os.mkdir(folder)
    path = copy_measured_example(folder)
    temp = os.path.join(os.path.dirname(path), "TempFiles")
    app, process = start(folder)
    try:
        doc = app.OpenProjectFile(path)
        _, model = prepared_model(doc, ("FLOOR", "WALL"))
        check(doc.RunAHP(model, LONG_WORKBOOK) is True, "TempFiles replaced: the run started")
        # Moved away at once (the run keeps writing into it), a file in its place.
        os.rename(temp, temp + ".moved")
        with open(temp, "w") as f:
            f.write("a file, not a folder")
        reason = run_failure(doc)
        print("TempFiles replaced: the run ended with %r" % reason, flush=True)
        check(reason is not None and temp in reason, "TempFiles replaced: the run ends naming the folder")
        if reason is not None:
            check(polls_fail_with(doc, reason), "TempFiles replaced: every later poll is told the same")
        # With the folder back, the next start clears the reason.
        os.remove(temp)
        os.mkdir(temp)
        check(doc.RunAHP(model, WORKBOOK) is True, "TempFiles replaced: a later run started")
        check(wait_idle(doc, RUN_TIMEOUT) is not None, "TempFiles replaced: the later run ended without a failure")
        del model, doc
    finally:
        end(app, process, "TempFiles replaced")


def safety_copy(root):
    """The copy a run keeps in TempFiles is the project as it was at the start: with the new
    Hybrid SEA model and its results that were never saved, the model before the run changed it."""
    folder = os.path.join(root, "copy")
    os.mkdir(folder)
    path = copy_measured_example(folder)
    temp = os.path.join(os.path.dirname(path), "TempFiles")
    saved = open(path, "rb").read()
    app, process = start(folder)
    try:
        doc = app.OpenProjectFile(path)
        project, model = prepared_model(doc, ("FLOOR", "WALL"))
        # A change just before the start, which no save has written.
        model.UpdateTotalDlf("ROOM", 0, 0.0234)
        count = project.HSEAModelData().Count()
        children = [project.Child(i).Name() for i in range(project.ChildCount())]
        digest = model_digest(model)
        before = set(glob.glob(os.path.join(temp, "*.orv")))
        check(doc.RunAHP(model, WORKBOOK) is True, "safety copy: the run started")
        check(wait_idle(doc, RUN_TIMEOUT) is not None, "safety copy: the run ended")
        check(model_digest(model) != digest, "safety copy: the run changed the model")
        del model, project, doc
    finally:
        end(app, process, "safety copy")
    copies = sorted(set(glob.glob(os.path.join(temp, "*.orv"))) - before)
    check(len(copies) == 1 and os.path.basename(copies[0]).startswith("two_plates_room_acquired_"),
          "safety copy: one copy named after the project in TempFiles, got %r" % copies)
    check(open(path, "rb").read() != saved, "safety copy: the run saved the project")
    if len(copies) != 1:
        return
    app, process = start(folder + "_reopen")
    try:
        doc = app.OpenProjectFile(copies[0])
        copied_project = doc.Project()
        check([copied_project.Child(i).Name() for i in range(copied_project.ChildCount())] == children,
              "safety copy: it holds the data sets of the start, the new model and its 1 W results among them")
        del copied_project
        models = doc.Project().HSEAModelData()
        check(models.Count() == count, "safety copy: it holds the new model (%d models, got %d)" % (count, models.Count()))
        if models.Count() == count:
            copied = models.Item(count - 1)
            check(model_digest(copied) == digest, "safety copy: it holds the model as it was at the start")
            del copied
        del models, doc
    finally:
        end(app, process, "safety copy (reopen)")


def unwritable_folders(root, read_only_mount):
    # A TempFiles that is a file: the refusal names it, and nothing starts.
    folder = os.path.join(root, "tempfile")
    os.mkdir(folder)
    path = copy_measured_example(folder)
    app, process = start(folder)
    try:
        doc = app.OpenProjectFile(path)
        _, model = prepared_model(doc)
        # The folder the program made at the open becomes a file.
        temp = os.path.join(os.path.dirname(path), "TempFiles")
        shutil.rmtree(temp)
        with open(temp, "w") as f:
            f.write("a file, not a folder")
        check(refused(lambda: doc.RunAHP(model, WORKBOOK), 15, temp, "is not a folder"),
              "TempFiles a file: refused naming it")
        check(doc.IsAHPRunning() is False, "TempFiles a file: no run")
        del model, doc
    finally:
        end(app, process, "TempFiles a file")

    # A refused start writes no log: a project whose folders take files, a workbook that is not there.
    folder = os.path.join(root, "refused")
    os.mkdir(folder)
    path = copy_measured_example(folder)
    app, process = start(folder)
    try:
        doc = app.OpenProjectFile(path)
        _, model = prepared_model(doc)
        temp = os.path.join(os.path.dirname(path), "TempFiles")
        before = set(os.listdir(temp))
        check(refused(lambda: doc.RunAHP(model, os.path.join(root, "missing.xls")), 2, "missing.xls"),
              "a missing workbook: refused")
        check(refused(lambda: doc.RunAHP(model, ""), 2, "path is empty"), "an empty path: refused saying so")
        links = os.path.join(root, "links")
        os.mkdir(links)
        os.symlink(root, os.path.join(links, "to_folder.xls"))
        os.symlink(os.path.join(links, "loop_b.xls"), os.path.join(links, "loop_a.xls"))
        os.symlink(os.path.join(links, "loop_a.xls"), os.path.join(links, "loop_b.xls"))
        # what | the path | what the refusal says (a path too long to show whole by its start)
        too_long = os.path.join(root, "s" * 300 + ".xls")
        for what, path_, texts in (("a folder", root, (root, "is a folder")),
                                   ("a link to a folder", os.path.join(links, "to_folder.xls"),
                                    (os.path.join(links, "to_folder.xls"), "is a folder")),
                                   ("a link loop", os.path.join(links, "loop_a.xls"),
                                    (os.path.join(links, "loop_a.xls"), "leads back to itself")),
                                   ("a name too long", too_long, (root, "too long"))):
            check(refused(lambda: doc.RunAHP(model, path_), 2, *texts), "%s: refused saying what it is" % what)
        added = set(os.listdir(temp)) - before
        check(not added, "a refused start writes no log, got %r" % sorted(added))
        # A valid workbook named .XLS, or written as .xlsx, runs.
        upper = os.path.join(root, "settings.XLS")
        shutil.copy(WORKBOOK, upper)
        xlsx = os.path.join(root, "settings.xlsx")
        write_xlsx(xlsx, TWO_PLATES_ROOM_ROWS)
        for workbook in (upper, xlsx):
            check(doc.RunAHP(model, workbook) is True, "%s: the run started" % os.path.basename(workbook))
            check(wait_idle(doc, RUN_TIMEOUT) is not None, "%s: the run ended" % os.path.basename(workbook))
        del model, doc
    finally:
        end(app, process, "refused start")

    if not read_only_mount:
        print("SKIPPED: a read-only project folder needs a mount of its own, which this machine does not allow",
              flush=True)
        return
    # A read-only project folder: refused at the start naming it.
    folder = os.path.join(root, "readonly")
    os.mkdir(folder)
    path = copy_measured_example(folder)
    project = os.path.dirname(path)
    # The program makes the project's folders and the model once while it can.
    app, process = start(folder)
    doc = app.OpenProjectFile(path)
    _, model = prepared_model(doc)
    check(doc.Save() is True, "read-only folder: the prepared project saved")
    del model, doc
    end(app, process, "read-only folder (first open)")
    subprocess.run(["mount", "--bind", project, project], check=True)
    subprocess.run(["mount", "-o", "remount,ro,bind", project, project], check=True)
    bytes_before = open(path, "rb").read()
    app, process = start(folder)
    try:
        doc = app.OpenProjectFile(path)
        models = doc.Project().HSEAModelData()
        model = models.Item(models.Count() - 1)
        del models
        check(refused(lambda: doc.RunAHP(model, WORKBOOK), 15, project, "cannot be written"),
              "read-only folder: refused naming it")
        check(doc.IsAHPRunning() is False, "read-only folder: no run")
        del model, doc
    finally:
        end(app, process, "read-only folder")
    subprocess.run(["umount", project], check=False)
    check(open(path, "rb").read() == bytes_before, "read-only folder: the project file is as it was")


def two_programs(root):
    folder = os.path.join(root, "shared")
    os.mkdir(folder)
    path = copy_measured_example(folder)
    first, first_process = start(folder)
    second, second_process = start(folder + "_second")
    try:
        doc = first.OpenProjectFile(path)
        _, model = prepared_model(doc)
        check(doc.Save() is True, "two programs: the first saved its prepared project")
        pid = str(first_process.pid)
        try:
            second.OpenProjectFile(path)
            check(False, "two programs: the second is refused")
        except kv.ComError as e:
            check(pid in e.description and "read-only" in e.description,
                  "two programs: the refusal names process %s and read-only, got %r" % (pid, e.description))
        other = second.OpenProjectFile(path, True)
        check(other is not None, "two programs: the second opens it read-only when it asks")
        check(doc.RunAHP(model, WORKBOOK) is True, "two programs: the first program's run started")
        if other is not None:
            check(saves_refused(other, pid), "two programs: the read-only program's save is refused naming process %s" % pid)
        check(wait_idle(doc, RUN_TIMEOUT) is not None, "two programs: the run ended")
        digest = model_digest(model)
        saved = open(path, "rb").read()
        if other is not None:
            check(saves_refused(other, pid), "two programs: a save after the run is refused too")
            check(open(path, "rb").read() == saved, "two programs: the second program wrote nothing")
            del other
        del model, doc
    finally:
        end(second, second_process, "two programs (second)")
        end(first, first_process, "two programs (first)")
    app, process = start(folder)
    try:
        doc = app.OpenProjectFile(path)
        models = doc.Project().HSEAModelData()
        model = models.Item(models.Count() - 1)
        check(model_digest(model) == digest, "two programs: the file holds the first program's run")
        del model, models, doc
    finally:
        end(app, process, "two programs (reload)")


def saves_refused(doc, pid):
    try:
        ok = doc.Save()
        return not ok
    except kv.ComError as e:
        return pid in e.description


def terminated(root, number):
    name = signal.Signals(number).name
    folder = os.path.join(root, name.lower())
    os.mkdir(folder)
    path = copy_measured_example(folder)
    app, process = start(folder)
    doc = app.OpenProjectFile(path)
    _, model = prepared_model(doc, ("FLOOR", "WALL"))
    check(doc.Save() is True, "%s: the prepared project saved" % name)
    check(doc.RunAHP(model, LONG_WORKBOOK) is True, "%s: the run started" % name)
    time.sleep(0.3)
    process.send_signal(number)
    try:
        process.wait(60)
        check(process.returncode == 0, "%s: exit status 0, got %d" % (name, process.returncode))
    except subprocess.TimeoutExpired:
        check(False, "%s: the program did not end" % name)
        kill_hung(process)
    app._conn.close()
    del model, doc
    # Ended by the signal's default, the status would be the signal's number, negative.
    check(bool(glob.glob(os.path.join(os.path.dirname(path), "TempFiles", "Output_*.txt"))), "%s: the run wrote its log" % name)
    check(not os.path.exists(path + ".lock"), "%s: the program let go of the project" % name)
    check(reloads(path, name), "%s: the project file reloads" % name)


def inner(root):
    """What runs in the private mount namespace (or without one)."""
    mounts = os.environ.get(INNER) == "mounts"
    if mounts:
        print("-- a disk that fills during a run", flush=True)
        full_disk(root)
    else:
        print("SKIPPED: the full disk needs a small file system of its own, which this machine does not let "
              "the test mount (unshare -rm, tmpfs)", flush=True)
    print("-- folders a run cannot write into", flush=True)
    unwritable_folders(root, mounts)
    print("-- TempFiles replaced by a file during a run", flush=True)
    temp_files_replaced(root)
    print("-- the copy of the project a run keeps", flush=True)
    safety_copy(root)
    print("-- two programs on one project", flush=True)
    two_programs(root)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        print("-- %s during a run" % signal.Signals(number).name, flush=True)
        # A signal this script was started ignoring (nohup) the program inherits, and keeps.
        if number != signal.SIGTERM and signal.getsignal(number) == signal.SIG_IGN:
            print("SKIPPED: this script runs with %s ignored" % signal.Signals(number).name, flush=True)
            continue
        terminated(root, number)


if __name__ == "__main__":
    if os.environ.get(INNER) is None and shutil.which("unshare") and can_mount():
        env = dict(os.environ)
        env[INNER] = "mounts"
        sys.exit(subprocess.run(["unshare", "-rm", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                                env=env).returncode)
    os.environ.setdefault(INNER, "none")
    sys.exit(run_in_temp("kv-ahp-disk-", inner))
