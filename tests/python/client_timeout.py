#!/usr/bin/env python3
"""The Python client's time-outs: a server that takes the call and never answers.

Usage: client_timeout.py <source folder>
A stand-in server on a socket pair greets, hands out its root object and the DISPID of "Solve",
then sleeps on the call. The client's call with a time-out of 1 s must raise CallTimeout naming
the member within a few seconds; a greeting that never comes fails the connect time-out alike.
"""

import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(sys.argv[1], "tools", "python"))
import kelvor2_automation as kv  # noqa: E402


def read_frame(sock):
    head = b""
    while len(head) < 4:
        b = sock.recv(4 - len(head))
        if not b:
            return None
        head += b
    n = struct.unpack("<I", head)[0]
    data = b""
    while len(data) < n:
        b = sock.recv(n - len(data))
        if not b:
            return None
        data += b
    return data


def send_frame(sock, payload):
    sock.sendall(struct.pack("<I", len(payload)) + payload)


def sleepy_server(sock, greet, stop):
    while not stop.is_set():
        frame = read_frame(sock)
        if frame is None:
            return
        op = frame[0]
        if op == kv.OP_HELLO and greet:
            send_frame(sock, struct.pack("<BII", op | kv.REPLY, kv.PROTOCOL_VERSION, os.getpid()))
        elif op == kv.OP_GET_ROOT:
            send_frame(sock, struct.pack("<BiI", op | kv.REPLY, 0, 1))
        elif op == kv.OP_GET_IDS:
            send_frame(sock, struct.pack("<BiIi", op | kv.REPLY, 0, 1, 7))
        else:
            stop.wait(30)  # the call is taken and never answered
            return


failures = []

for greet in (True, False):
    ours, theirs = socket.socketpair()
    stop = threading.Event()
    server = threading.Thread(target=sleepy_server, args=(theirs, greet, stop), daemon=True)
    server.start()
    start = time.monotonic()
    try:
        conn = kv.Connection(ours, connect_timeout=1.0, call_timeout=1.0)
        app = conn.root()
        app.Solve("model", "input")
        failures.append("a call to a sleeping server returned")
    except kv.CallTimeout as e:
        elapsed = time.monotonic() - start
        expected = "Solve" if greet else "greeting"
        if expected not in str(e):
            failures.append("the time-out does not name %s: %s" % (expected, e))
        if not 0.9 <= elapsed < 5:
            failures.append("the time-out came after %.1f s" % elapsed)
        if not isinstance(e, TimeoutError) or e.hresult != kv.RPC_E_TIMEOUT:
            failures.append("the time-out is no TimeoutError with RPC_E_TIMEOUT")
    stop.set()
    theirs.close()
    server.join(5)

for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
