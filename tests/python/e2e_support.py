"""What the end-to-end automation scripts share: their arguments (the program, the source
tree), the client module of tools/python, the record of failed checks, the end of a program
started for automation and the closing summary."""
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


def wait_for_end(process):
    """A program started for automation ends when its client has gone; one that does not within
    a minute is a failure and is killed."""
    try:
        process.wait(60)
    except subprocess.TimeoutExpired:
        failures.append("the automation program did not end after its client went")
        process.kill()
        process.wait()


def summary():
    """Prints the outcome and gives the exit status of the script."""
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("all passed")
    return 0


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
