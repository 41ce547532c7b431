"""What the end-to-end automation scripts share: their arguments (the program, the source
tree), the client module of tools/python, the record of failed checks, a program started for
automation on a project of the example model, its end and the closing summary."""
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM, SOURCE = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "tools", "python"))
import kelvor2_automation as kv  # noqa: E402,F401

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def print_stacks(process):
    """Prints where every thread of a program that hangs stands (when gdb is there), so that
    the log of the failing run shows the cause."""
    gdb = shutil.which("gdb")
    if not gdb:
        return
    try:
        out = subprocess.run([gdb, "-p", str(process.pid), "-batch", "-nx", "-ex", "thread apply all bt 30"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120).stdout
    except (OSError, subprocess.TimeoutExpired) as e:
        out = "gdb: %s" % e
    print("stacks of the program that did not end:\n%s" % out, flush=True)


def kill_hung(process):
    """Shows where a program that did not end stands, then kills it."""
    print_stacks(process)
    process.kill()
    process.wait()


def wait_for_end(process):
    """A program started for automation ends when its client has gone; one that does not within
    a minute is a failure and is killed."""
    try:
        process.wait(60)
    except subprocess.TimeoutExpired:
        failures.append("the automation program did not end after its client went")
        kill_hung(process)


def summary():
    """Prints the outcome and gives the exit status of the script."""
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("all passed")
    return 0


def headless_env(root):
    """The environment of a program started without a display, with private runtime and
    configuration folders below root."""
    runtime = os.path.join(root, "runtime")
    os.mkdir(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_CONFIG_HOME"] = os.path.join(root, "config")
    return env


def copy_example_model(root):
    """Copies the example model and the data file the importer reads beside it into root (the
    program then reads and writes beside a model of its own) and gives the copy's path."""
    for ext in ("ntf", "dat"):
        shutil.copy(os.path.join(SOURCE, "examples", "two_plates_room." + ext), root)
    return os.path.join(root, "two_plates_room.ntf")


def run_on_example_project(root, name, body):
    """Starts the program for automation without a display, makes the project root/name from a
    copy of the example model and runs body(app, doc) on it (not when no project was made); then
    asks the program to quit, which must end once its client has gone."""
    run_on_document(root, lambda app: app.NewDocument(os.path.join(root, name), copy_example_model(root), False, 0),
                    "NewDocument made a project", body)


def run_on_opened_project(root, path, body):
    """Starts the program for automation without a display, opens the project file at path and
    runs body(app, doc) on it (not when it did not open); then asks the program to quit, which
    must end once its client has gone."""
    run_on_document(root, lambda app: app.OpenProjectFile(path), "the project opened", body)


def run_on_document(root, make_doc, what, body):
    """Starts the program for automation without a display, runs body(app, doc) on the document
    make_doc(app) gives (not when it gives none: the check what fails); then asks the program to
    quit, which must end once its client has gone."""
    app = kv.start_server(PROGRAM, env=headless_env(root))
    process = app._conn.process
    try:
        doc = make_doc(app)
        check(doc is not None, what)
        if doc is not None:
            body(app, doc)
            del doc
            app.Quit(False)
    finally:
        app._conn.close()
        del app
        wait_for_end(process)

def run_in_temp(prefix, body):
    """Runs body(root) with a private temporary folder, removed afterwards; a failed call of the
    client is a failure. Gives the exit status of the script."""
    root = tempfile.mkdtemp(prefix=prefix)
    try:
        body(root)
    except kv.ComError as e:
        failures.append("a call failed: %s" % e)
        print("FAILED:", e, flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return summary()
