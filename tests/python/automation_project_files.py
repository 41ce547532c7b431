#!/usr/bin/env python3
"""What a script's save and open may do to files, on copies of the measured example in programs
started for automation without a display:

- SaveAs replaces only a project file of this program, judged by what the file holds: a run's
  ".daq" file of the open project (also through a link), a text file named ".orv" and a folder
  are refused with the file and the reason named, and stay as they were; another project file is
  replaced;
- the mark of an open project belongs to the file itself: a second program that opens the
  project through a symbolic link is told which process has it; a folder, a link or a second
  name of another file planted where the mark goes keeps the project closed, the planted path
  named, and the file it leads to as it was;
- a path longer than the system takes is refused as too long, not as missing.

Usage: automation_project_files.py PROGRAM SOURCE
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_ahp_disk import end, start  # noqa: E402
from automation_initial_model import EXAMPLE  # noqa: E402
from e2e_support import SOURCE, check, kv, run_in_temp  # noqa: E402

EXAMPLE_RUN = "CD000001_01-FLOOR-WALL.daq"
FILE_MISSING = 7


def copy_example(root, name):
    """The measured example with its runs in a folder of its own: the project's path."""
    folder = os.path.join(root, name)
    os.makedirs(os.path.join(folder, "ExpData"))
    shutil.copy(os.path.join(SOURCE, "examples", EXAMPLE), folder)
    for run in os.listdir(os.path.join(SOURCE, "examples", "ExpData")):
        if run.endswith(".daq"):
            shutil.copy(os.path.join(SOURCE, "examples", "ExpData", run), os.path.join(folder, "ExpData"))
    return os.path.join(folder, EXAMPLE)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def refused(call, what, *texts, code=None):
    """Whether the call failed with every text in its reason (and the automation error code,
    when one is asked)."""
    try:
        answer = call()
    except kv.ComError as e:
        ok = all(t in e.description for t in texts) and (code is None or e.code == code)
        if not ok:
            print("%s: refused with %r" % (what, e), flush=True)
        return ok
    print("%s: answered %r" % (what, answer), flush=True)
    return False


def save_as(root):
    path = copy_example(root, "saveas")
    folder = os.path.dirname(path)
    run = os.path.join(folder, "ExpData", EXAMPLE_RUN)
    text = os.path.join(root, "notes.orv")
    with open(text, "w") as f:
        f.write("notes of the measurement, not a project\n")
    plain = os.path.join(root, "a_folder.orv")
    os.mkdir(plain)
    link = os.path.join(root, "link_to_run.orv")
    os.symlink(run, link)
    other = copy_example(root, "other")
    long_name = os.path.join(root, "x" * 300 + ".orv")
    app, process = start(os.path.join(root, "saveas_program"))
    try:
        doc = app.OpenProjectFile(path)
        before = {p: read(p) for p in (run, text)}
        # target | what the refusal names
        for what, target, texts in (
            ("a run's data file", run, (run, "own files")),
            ("a link to a run's data file", link, (link, "own files")),
            ("a text file named .orv", text, (text, "not a project file")),
            ("a folder", plain, (plain, "is a folder")),
            ("a name longer than the system takes", long_name, ("too long",)),
        ):
            check(refused(lambda: doc.SaveAs(target), what, *texts), "SaveAs onto %s: refused naming it and why" % what)
            check(doc.Path() == path, "SaveAs onto %s: the project keeps its path" % what)
        for p, data in before.items():
            check(read(p) == data, "%s is as it was" % os.path.basename(p))
        check(os.path.isdir(plain), "the folder is as it was")
        # Another project of this program is replaced, and the project takes its path.
        check(doc.SaveAs(other) is True, "SaveAs onto another project file: saved")
        check(doc.Path() == other and read(other)[:4] == b"ORV\0", "the other project file holds the project")
        del doc
    finally:
        end(app, process, "SaveAs")


def lock(root):
    path = copy_example(root, "locked")
    link = os.path.join(root, "link_to_project.orv")
    os.symlink(path, link)
    first, first_process = start(os.path.join(root, "lock_first"))
    second, second_process = start(os.path.join(root, "lock_second"))
    try:
        doc = first.OpenProjectFile(path)
        pid = str(first_process.pid)
        check(os.path.isfile(path + ".lock"), "the project is marked beside its file")
        # The same file through a link: held by the first program.
        try:
            other = second.OpenProjectFile(link)
            check(False, "a second program opening the project through a link is refused")
            del other
        except kv.ComError as e:
            check(pid in e.description, "the refusal through a link names process %s, got %r" % (pid, e.description))
        check(not os.path.exists(link + ".lock"), "no mark beside the link")
        # The first program saves through the link: it is its own file.
        check(doc.SaveAs(link) is True, "the program that has the project saves it through a link")
        check(os.path.islink(link) and read(path)[:4] == b"ORV\0", "the link still leads to the saved project")
        del doc
    finally:
        end(second, second_process, "lock (second)")
        end(first, first_process, "lock (first)")

    # Something that is not a plain file where the mark goes: the project stays closed.
    planted = copy_example(root, "planted")
    elsewhere = os.path.join(root, "elsewhere.txt")
    with open(elsewhere, "w") as f:
        f.write("another file\n")
    app, process = start(os.path.join(root, "planted_program"))
    try:
        for what, plant in (("a folder", os.mkdir), ("a symbolic link", lambda p: os.symlink(elsewhere, p)),
                            ("a second name of another file", lambda p: os.link(elsewhere, p))):
            plant(planted + ".lock")
            check(refused(lambda: app.OpenProjectFile(planted), what, planted + ".lock", "not a plain file"),
                  "%s at the mark's path: the open is refused naming it" % what)
            check(app.ProjectFile() is None, "%s at the mark's path: no project is open" % what)
            if os.path.islink(planted + ".lock") or os.path.isfile(planted + ".lock"):
                os.remove(planted + ".lock")
            else:
                os.rmdir(planted + ".lock")
        check(read(elsewhere) == b"another file\n", "the file the planted link leads to is as it was")
    finally:
        end(app, process, "planted mark")


def long_paths(root):
    too_long = "/".join([root] + ["y" * 250] * 20) + ".orv"
    long_name = os.path.join(root, "z" * 300 + ".ntf")
    app, process = start(os.path.join(root, "long_program"))
    try:
        for what, call in (("OpenProjectFile", lambda: app.OpenProjectFile(too_long)),
                           ("NewDocument's model", lambda: app.NewDocument(os.path.join(root, "new.orv"), long_name,
                                                                           False, 0))):
            check(refused(call, what, "too long", code=FILE_MISSING),
                  "%s with a path longer than the system takes: too long" % what)
    finally:
        end(app, process, "long paths")


def body(root):
    print("-- SaveAs onto files that are not the project's to replace", flush=True)
    save_as(root)
    print("-- the mark of the open project", flush=True)
    lock(root)
    print("-- paths longer than the system takes", flush=True)
    long_paths(root)


if __name__ == "__main__":
    sys.exit(run_in_temp("kv-project-files-", body))
