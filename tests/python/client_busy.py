#!/usr/bin/env python3
"""The Python client's "busy, retry": asked for only with busy_retry, retried, then reported.

Usage: client_busy.py <source folder>
A stand-in server on a socket pair greets (granting the busy option when asked), hands out its
root object and the DISPID of "Add", and answers the first `busy` calls of Add with "busy,
retry" before it answers 5. The client must not ask without busy_retry, must raise ServerBusy
naming the member when the program stays busy, and must send the call again while time is left.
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


class BusyServer(threading.Thread):
    def __init__(self, sock, busy):
        super().__init__(daemon=True)
        self.sock = sock
        self.busy = busy  # calls of Add answered "busy, retry" first (-1: every one)
        self.hello = None
        self.invokes = 0

    def run(self):
        while True:
            frame = read_frame(self.sock)
            if frame is None:
                return
            op = frame[0]
            if op == kv.OP_HELLO:
                self.hello = frame
                reply = struct.pack("<BII", op | kv.REPLY, kv.PROTOCOL_VERSION, os.getpid())
                if len(frame) > 5:
                    reply += struct.pack("<I", struct.unpack("<I", frame[5:9])[0] & kv.HELLO_BUSY_ANSWERS)
                send_frame(self.sock, reply)
            elif op == kv.OP_GET_ROOT:
                send_frame(self.sock, struct.pack("<BiI", op | kv.REPLY, 0, 1))
            elif op == kv.OP_GET_IDS:
                send_frame(self.sock, struct.pack("<BiIi", op | kv.REPLY, 0, 1, 7))
            elif op == kv.OP_INVOKE:
                self.invokes += 1
                if self.busy != 0:
                    self.busy -= 1 if self.busy > 0 else 0
                    send_frame(self.sock, struct.pack("<Bi", op | kv.REPLY, kv.RPC_E_SERVERCALL_RETRYLATER))
                else:
                    send_frame(self.sock, struct.pack("<BiHiII", op | kv.REPLY, 0, kv.VT_I4, 5, 0, 0))


def start(busy, busy_retry):
    ours, theirs = socket.socketpair()
    server = BusyServer(theirs, busy)
    server.start()
    conn = kv.Connection(ours, connect_timeout=5.0, call_timeout=30.0, busy_retry=busy_retry)
    return conn, conn.root(), server


failures = []

# Not asked for: the Hello has no options word.
conn, app, server = start(0, None)
if len(server.hello) != 5:
    failures.append("a client without busy_retry asked for busy answers")
if app.Add(2, 3) != 5:
    failures.append("a plain call failed")
conn.close()

# Asked for with no retry time: the first busy answer is reported, the connection stays usable.
conn, app, server = start(1, 0)
if len(server.hello) != 9:
    failures.append("a client with busy_retry did not ask for busy answers")
try:
    app.Add(2, 3)
    failures.append("a busy answer was taken as a result")
except kv.ServerBusy as e:
    if "Add" not in str(e) or e.hresult != kv.RPC_E_CALL_REJECTED:
        failures.append("the busy error does not name the member with RPC_E_CALL_REJECTED: %s" % e)
if app.Add(2, 3) != 5:
    failures.append("the connection was not usable after a busy answer")
conn.close()

# With time to retry: sent again until the program answers.
conn, app, server = start(3, 10.0)
start_time = time.monotonic()
if app.Add(2, 3) != 5:
    failures.append("a retried call did not return its result")
if server.invokes != 4:
    failures.append("the call was sent %d times, not 4" % server.invokes)
if time.monotonic() - start_time > 5:
    failures.append("the retries took too long")
conn.close()

# Busy for longer than the retry time: reported after about that time.
conn, app, server = start(-1, 0.5)
start_time = time.monotonic()
try:
    app.Add(2, 3)
    failures.append("a program that stays busy returned")
except kv.ServerBusy:
    elapsed = time.monotonic() - start_time
    if not 0.3 <= elapsed < 5:
        failures.append("the busy error came after %.1f s" % elapsed)
conn.close()

for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
