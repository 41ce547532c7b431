"""Drive KELVOR2 from Python through its automation endpoint (standard library only).

The program serves its automation objects ("KELVOR.Application" and everything reached from it)
to other processes of the same user over a Unix domain socket; docs/AUTOMATION_PROTOCOL.md
describes the wire format.  Two ways in:

    import kelvor2_automation as kv
    app = kv.get_active_object()          # the running, interactively started program
    app = kv.start_server("kelvor2")      # a new, hidden program started for automation

Members are called by name, with parentheses for properties and methods alike (the endpoint
carries no type information):

    doc = app.OpenProjectFile("/data/two_plates_room.orv")
    project = doc.Project()
    models = project.HSEAModelData()
    for i in range(models.Count()):
        print(models.Item(i).Name())
    app.Visible = True                    # a property put
    result.GetEnergy("WALL")              # optional arguments may be left out at the end
    project.Solve(model, kv.MISSING, False)

Values map as follows: None <-> VT_EMPTY, bool <-> VT_BOOL, int <-> VT_I4 (VT_I8 beyond 32
bits), float <-> VT_R8, str <-> VT_BSTR, datetime <-> VT_DATE, decimal.Decimal <- VT_DECIMAL and
VT_CY, list/tuple <-> SAFEARRAY of VARIANTs (received arrays of any element type and any number
of dimensions become nested lists, the first index outermost), Dispatch <-> objects, Error <->
VT_ERROR (MISSING is the omitted optional argument), ByRef(value) -> a by-reference argument whose
.value holds what the member left in it.

A failed call raises ComError with the HRESULT, the member's error code and description, and the
position of a rejected argument.  A call that gets no answer in time raises CallTimeout (a
ComError and a TimeoutError) naming the member; the connection is then closed, since its answer
may still come.  Time-outs are in seconds: connect_timeout for reaching the program, call_timeout
(generous by default: a solve can take long) for each call; both may be given to connect,
get_active_object and start_server, and conn.call_timeout may be changed at any time.

While the program runs a loop of its own (a dialog, a message box, the progress loop of a solve)
it holds calls until that loop has ended.  A connection made with busy_retry (seconds, 0 or more)
asks to be told instead: a call answered "busy, retry" is sent again (after 50 ms, the pause
doubling up to 1 s) until busy_retry seconds have passed, then raises ServerBusy (a ComError
with RPC_E_CALL_REJECTED) naming the member; busy_retry=0 raises at once.

An object is released when its Dispatch is garbage collected (or on release()); closing the
connection releases everything the program still holds for it.
"""

from __future__ import annotations

import datetime
import decimal
import os
import socket
import stat
import struct
import subprocess
import threading
import time
import weakref

__all__ = [
    "ByRef", "CallTimeout", "ComError", "ServerBusy", "Dispatch", "Error", "MISSING", "Connection",
    "get_active_object", "connect", "start_server", "automation_folder",
    "DISP_E_UNKNOWNNAME", "DISP_E_EXCEPTION", "DISP_E_TYPEMISMATCH", "DISP_E_PARAMNOTFOUND",
]

PROTOCOL_VERSION = 1
MAX_FRAME = 64 << 20
CLSID_APPLICATION = "{5BC5D2BF-B201-47AA-AAE3-A8EDFB34D8D5}"

OP_HELLO, OP_GET_ROOT, OP_GET_IDS, OP_INVOKE, OP_RELEASE = 1, 2, 4, 5, 6
REPLY = 0x80
HELLO_BUSY_ANSWERS = 1  # a Hello option: answer "busy, retry" rather than hold a call

DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT = 1, 2, 4
DISPID_PROPERTYPUT = -3
LOCALE_USER_DEFAULT = 0x0400

DISP_E_MEMBERNOTFOUND = -2147352573
DISP_E_PARAMNOTFOUND = -2147352572
DISP_E_TYPEMISMATCH = -2147352571
DISP_E_UNKNOWNNAME = -2147352570
DISP_E_EXCEPTION = -2147352567
DISP_E_BADPARAMCOUNT = -2147352562
RPC_E_DISCONNECTED = -2147417848
RPC_E_TIMEOUT = -2147417825
RPC_E_SERVERCALL_RETRYLATER = -2147417846
RPC_E_CALL_REJECTED = -2147418111

DEFAULT_CONNECT_TIMEOUT = 10.0
DEFAULT_CALL_TIMEOUT = 3600.0

VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR = 0, 1, 2, 3, 4, 5, 6, 7, 8
VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT, VT_UNKNOWN, VT_DECIMAL = 9, 10, 11, 12, 13, 14
VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT = 16, 17, 18, 19, 20, 21, 22, 23
VT_ARRAY, VT_BYREF = 0x2000, 0x4000

_SCALARS = {
    VT_I1: "<b", VT_UI1: "<B", VT_I2: "<h", VT_UI2: "<H", VT_BOOL: "<h", VT_I4: "<i", VT_UI4: "<I",
    VT_INT: "<i", VT_UINT: "<I", VT_ERROR: "<i", VT_R4: "<f", VT_I8: "<q", VT_UI8: "<Q", VT_R8: "<d",
    VT_DATE: "<d", VT_CY: "<q",
}
_DATE_ORIGIN = datetime.datetime(1899, 12, 30)


class ComError(Exception):
    """A call the program refused: hresult, and for a member's own error its code and texts."""

    def __init__(self, hresult, description="", code=0, source="", argerr=None):
        self.hresult = hresult
        self.code = code
        self.description = description
        self.source = source
        self.argerr = argerr
        text = description or "HRESULT 0x%08X" % (hresult & 0xFFFFFFFF)
        if code:
            text = "[%d] %s" % (code, text)
        if argerr is not None:
            text += " (argument %d)" % argerr
        super().__init__(text)


class CallTimeout(ComError, TimeoutError):
    """A call that got no answer within its time-out; the connection is closed."""

    def __init__(self, member, timeout):
        self.member = member
        self.timeout = timeout
        ComError.__init__(self, RPC_E_TIMEOUT,
                          "%s got no answer within %g s; the connection is closed" % (member, timeout))


class ServerBusy(ComError):
    """A call the program did not run: it stayed busy in a loop of its own (a dialog, a message
    box, a solve's progress loop) for the whole busy_retry time.  The connection stays usable."""

    def __init__(self, member, retry):
        self.member = member
        self.retry = retry
        if retry > 0:
            text = "%s was not run: the program stayed busy for %g s" % (member, retry)
        else:
            text = "%s was not run: the program is busy" % member
        ComError.__init__(self, RPC_E_CALL_REJECTED, text)


class Error:
    """A VT_ERROR value (an SCODE)."""

    def __init__(self, scode):
        self.scode = scode

    def __eq__(self, other):
        return isinstance(other, Error) and other.scode == self.scode

    def __hash__(self):
        return hash(self.scode)

    def __repr__(self):
        return "Error(0x%08X)" % (self.scode & 0xFFFFFFFF)


MISSING = Error(DISP_E_PARAMNOTFOUND)


class ByRef:
    """A by-reference argument: the member may change .value."""

    def __init__(self, value=None):
        self.value = value


def _private_folder(path):
    try:
        st = os.lstat(path)
    except OSError:
        return False
    return stat.S_ISDIR(st.st_mode) and st.st_uid == os.geteuid() and not (st.st_mode & 0o077)


def _recorded_folder():
    """The folder the program recorded in the user's settings store, or None."""
    config = os.environ.get("XDG_CONFIG_HOME", "")
    if not config.startswith("/"):
        config = os.path.join(os.path.expanduser("~"), ".config")
    try:
        with open(os.path.join(config, "kelvor2", "settings.reg"), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    in_key = False
    for line in lines:
        line = line.strip()
        if line.startswith("["):
            in_key = line.lower() == "[hkey_current_user\\software\\kelvor2\\automation]"
        elif in_key and line.lower().startswith('"folder"="') and line.endswith('"'):
            return line[len('"folder"="'):-1].replace('\\\\', '\\')
    return None


def automation_folder():
    """The user's automation folder: $XDG_RUNTIME_DIR/kelvor2, else /run/user/<uid>/kelvor2,
    else the private folder the program recorded in the user's settings store."""
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    if runtime.startswith("/"):
        return os.path.join(runtime, "kelvor2")
    system = "/run/user/%d" % os.geteuid()
    if _private_folder(system):
        return os.path.join(system, "kelvor2")
    recorded = _recorded_folder()
    if recorded and _private_folder(recorded):
        return recorded
    raise ComError(-2147221021, "no KELVOR2 has made its automation folder (MK_E_UNAVAILABLE)")


# ---- the wire -----------------------------------------------------------------------------------

class _Writer:
    def __init__(self, conn=None):
        self.parts = []
        self.conn = conn

    def u8(self, v):
        self.parts.append(struct.pack("<B", v))

    def u16(self, v):
        self.parts.append(struct.pack("<H", v))

    def u32(self, v):
        self.parts.append(struct.pack("<I", v & 0xFFFFFFFF))

    def i32(self, v):
        self.parts.append(struct.pack("<i", v))

    def string(self, s):
        b = s.encode("utf-8")
        self.u32(len(b))
        self.parts.append(b)

    def bstr(self, s):
        b = s.encode("utf-16-le", "surrogatepass")
        self.u32(len(b))
        self.parts.append(b)

    def variant(self, value, byref=False):
        flag = VT_BYREF if byref else 0
        if byref:
            self.u16(VT_BYREF | VT_VARIANT)
            self.variant(value)
            return
        if value is None:
            self.u16(VT_EMPTY)
        elif isinstance(value, bool):
            self.u16(VT_BOOL | flag)
            self.parts.append(struct.pack("<h", -1 if value else 0))
        elif isinstance(value, int):
            if -(1 << 31) <= value < (1 << 31):
                self.u16(VT_I4)
                self.parts.append(struct.pack("<i", value))
            else:
                self.u16(VT_I8)
                self.parts.append(struct.pack("<q", value))
        elif isinstance(value, float):
            self.u16(VT_R8)
            self.parts.append(struct.pack("<d", value))
        elif isinstance(value, str):
            self.u16(VT_BSTR)
            self.bstr(value)
        elif isinstance(value, datetime.datetime):
            self.u16(VT_DATE)
            self.parts.append(struct.pack("<d", (value - _DATE_ORIGIN) / datetime.timedelta(days=1)))
        elif isinstance(value, Error):
            self.u16(VT_ERROR)
            self.parts.append(struct.pack("<i", value.scode))
        elif isinstance(value, Dispatch):
            if value._conn is not self.conn:
                raise TypeError("an object of another connection cannot be passed")
            self.u16(VT_DISPATCH)
            self.u32(value._handle)
        elif isinstance(value, (list, tuple)):
            self.u16(VT_ARRAY | VT_VARIANT)
            self.u16(1)
            self.u32(len(value))
            self.i32(0)
            for item in value:
                self.variant(item)
        else:
            raise TypeError("no automation form for %r" % type(value).__name__)

    def data(self):
        return b"".join(self.parts)


class _Reader:
    def __init__(self, data, conn=None):
        self.data = data
        self.pos = 0
        self.conn = conn

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ComError(RPC_E_DISCONNECTED, "the program's reply ends early")
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))[0]

    def u8(self):
        return self.unpack("<B")

    def u16(self):
        return self.unpack("<H")

    def u32(self):
        return self.unpack("<I")

    def i32(self):
        return self.unpack("<i")

    def bstr(self):
        n = self.u32()
        if n == 0xFFFFFFFF:
            return ""
        return self.take(n).decode("utf-16-le", "surrogatepass")

    def variant(self):
        vt = self.u16()
        vt &= ~VT_BYREF
        if vt in (VT_EMPTY, VT_NULL):
            return None
        base = vt & 0x0FFF
        if vt & VT_ARRAY:
            return self.array(base)
        if base == VT_VARIANT:
            return self.variant()
        return self.value(base)

    def value(self, vt):
        if vt == VT_BSTR:
            return self.bstr()
        if vt in (VT_DISPATCH, VT_UNKNOWN):
            h = self.u32()
            return self.conn._proxy(h) if h else None
        if vt == VT_DECIMAL:
            scale, sign = self.u8(), self.u8()
            hi, lo = self.u32(), self.unpack("<Q")
            d = decimal.Decimal((hi << 64) | lo).scaleb(-scale)
            return -d if sign & 0x80 else d
        if vt == VT_VARIANT:
            return self.variant()
        fmt = _SCALARS.get(vt)
        if fmt is None:
            raise ComError(RPC_E_DISCONNECTED, "unknown value type %d" % vt)
        v = self.unpack(fmt)
        if vt == VT_BOOL:
            return v != 0
        if vt == VT_ERROR:
            return Error(v)
        if vt == VT_DATE:
            return _DATE_ORIGIN + datetime.timedelta(days=v)
        if vt == VT_CY:
            return decimal.Decimal(v).scaleb(-4)
        return v

    def array(self, vt):
        dims = self.u16()
        if dims == 0:
            return None
        counts = []
        for _ in range(dims):
            counts.append(self.u32())
            self.i32()  # lower bound
        total = 1
        for c in counts:
            total *= c
        flat = [self.value(vt) for _ in range(total)]

        # First index fastest in memory; the result nests the first index outermost.
        def build(prefix_dims, offset, stride):
            if not prefix_dims:
                return flat[offset]
            n = prefix_dims[0]
            return [build(prefix_dims[1:], offset + i * stride, stride * n) for i in range(n)]

        if dims == 1:
            return flat
        return build(counts, 0, 1)


# ---- the connection -----------------------------------------------------------------------------

class Connection:
    """One connection to a program; calls on it run one at a time."""

    def __init__(self, sock, process=None, connect_timeout=DEFAULT_CONNECT_TIMEOUT,
                 call_timeout=DEFAULT_CALL_TIMEOUT, busy_retry=None):
        self._sock = sock
        self._lock = threading.RLock()
        self._proxies = weakref.WeakValueDictionary()
        self._closed = False
        self._busy_answers = False
        self.process = process
        self.server_pid = None
        self.call_timeout = call_timeout
        self.busy_retry = busy_retry
        w = _Writer()
        w.u8(OP_HELLO)
        w.u32(PROTOCOL_VERSION)
        if busy_retry is not None:
            w.u32(HELLO_BUSY_ANSWERS)
        r = self._call(w, OP_HELLO, "the greeting", connect_timeout)
        if r.u32() != PROTOCOL_VERSION:
            raise ComError(RPC_E_DISCONNECTED, "the program speaks another protocol version")
        self.server_pid = r.u32()
        if r.pos < len(r.data):
            self._busy_answers = bool(r.u32() & HELLO_BUSY_ANSWERS)

    def _send(self, payload):
        if self._closed:
            raise ComError(RPC_E_DISCONNECTED, "the connection is closed")
        try:
            self._sock.sendall(struct.pack("<I", len(payload)) + payload)
        except socket.timeout:
            raise
        except OSError as e:
            self._closed = True
            raise ComError(RPC_E_DISCONNECTED, "the program went away: %s" % e) from None

    def _recv_exact(self, n):
        chunks = []
        while n:
            b = self._sock.recv(min(n, 1 << 20))
            if not b:
                self._closed = True
                raise ComError(RPC_E_DISCONNECTED, "the program went away")
            chunks.append(b)
            n -= len(b)
        return b"".join(chunks)

    def _call(self, writer, op, member, timeout=None):
        if timeout is None:
            timeout = self.call_timeout
        payload = writer.data()
        busy_until = None
        pause = 0.05
        with self._lock:
            deadline = time.monotonic() + timeout
            while True:
                data = self._exchange(payload, op, member, timeout, deadline)
                if not (self._busy_answers and len(data) == 5 and
                        struct.unpack("<i", data[1:5])[0] == RPC_E_SERVERCALL_RETRYLATER):
                    return _Reader(data[1:], self)
                # The program did not run the call: send it again after a pause, while time is left.
                now = time.monotonic()
                retry = max(0.0, self.busy_retry or 0.0)
                if busy_until is None:
                    busy_until = now + retry
                if now + pause > busy_until or now + pause >= deadline:
                    raise ServerBusy(member, retry)
                time.sleep(pause)
                pause = min(pause * 2, 1.0)

    def _exchange(self, payload, op, member, timeout, deadline):
        """Sends one request and reads its reply frame (under the lock)."""
        self._sock.settimeout(max(0.001, deadline - time.monotonic()))
        try:
            self._send(payload)
            n = struct.unpack("<I", self._recv_exact(4))[0]
            if n == 0 or n > MAX_FRAME:
                self._closed = True
                raise ComError(RPC_E_DISCONNECTED, "the program sent a damaged frame")
            data = self._recv_exact(n)
        except socket.timeout:
            # The answer may still come: the connection is out of step for good.
            self.close()
            raise CallTimeout(member, timeout) from None
        if data[0] != (op | REPLY):
            self._closed = True
            raise ComError(RPC_E_DISCONNECTED, "the program answered another request")
        return data

    def _proxy(self, handle):
        p = self._proxies.get(handle)
        if p is not None:
            p._remote += 1
            return p
        p = Dispatch(self, handle)
        self._proxies[handle] = p
        return p

    def _release(self, handle, count):
        if self._closed:
            return
        w = _Writer()
        w.u8(OP_RELEASE)
        w.u32(handle)
        w.u32(count)
        try:
            with self._lock:
                self._send(w.data())
        except ComError:
            pass

    def root(self):
        w = _Writer()
        w.u8(OP_GET_ROOT)
        r = self._call(w, OP_GET_ROOT, "the application object")
        hr = r.i32()
        h = r.u32()
        if hr < 0 or not h:
            raise ComError(hr, "the program offers no application object")
        return self._proxy(h)

    def close(self):
        """Closes the connection: the program releases every object it held for it."""
        if not self._closed:
            self._closed = True
            try:
                self._sock.close()
            except OSError:
                pass

    def __del__(self):
        self.close()


class Dispatch:
    """An automation object of the program."""

    __slots__ = ("_conn", "_handle", "_remote", "_ids", "__weakref__")

    def __init__(self, conn, handle):
        object.__setattr__(self, "_conn", conn)
        object.__setattr__(self, "_handle", handle)
        object.__setattr__(self, "_remote", 1)
        object.__setattr__(self, "_ids", {})

    # -- names and calls --
    def dispid(self, name):
        """The member's DISPID; ComError DISP_E_UNKNOWNNAME for a name the object lacks."""
        key = name.lower()
        ids = object.__getattribute__(self, "_ids")
        if key in ids:
            return ids[key]
        w = _Writer()
        w.u8(OP_GET_IDS)
        w.u32(self._handle)
        w.u32(1)
        w.string(name)
        r = self._conn._call(w, OP_GET_IDS, name)
        hr = r.i32()
        r.u32()
        dispid = r.i32()
        if hr < 0:
            raise ComError(hr, "unknown member %r" % name)
        ids[key] = dispid
        return dispid

    def invoke(self, member, flags, *args):
        """Invokes the member (a name or DISPID) with the flags; the member's result."""
        dispid = member if isinstance(member, int) else self.dispid(member)
        w = _Writer(self._conn)
        w.u8(OP_INVOKE)
        w.u32(self._handle)
        w.i32(dispid)
        w.u16(flags)
        w.u32(len(args))
        for a in reversed(args):  # last argument first, as IDispatch::Invoke takes them
            if isinstance(a, ByRef):
                w.variant(a.value, byref=True)
            else:
                w.variant(a)
        put = flags & DISPATCH_PROPERTYPUT
        w.u32(1 if put else 0)
        if put:
            w.i32(DISPID_PROPERTYPUT)
        w.u8(0 if put else 1)
        r = self._conn._call(w, OP_INVOKE, member if isinstance(member, str) else "DISPID %d" % member)
        hr = r.i32()
        result = r.variant()
        code, source, description = 0, "", ""
        if hr == DISP_E_EXCEPTION:
            code = r.u16()
            scode = r.i32()
            source = r.bstr()
            description = r.bstr()
            r.bstr()
            r.u32()
            if not code and scode:
                hr = scode
        argerr = r.u32()
        for _ in range(r.u32()):
            index = r.u32()
            value = r.variant()
            arg = args[len(args) - 1 - index] if index < len(args) else None
            if isinstance(arg, ByRef):
                arg.value = value
        if hr < 0:
            position = None
            if hr in (DISP_E_TYPEMISMATCH, DISP_E_PARAMNOTFOUND):
                position = len(args) - argerr  # 1-based, in call order
            raise ComError(hr, description, code, source, position)
        return result

    def call(self, name, *args):
        return self.invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, *args)

    def get(self, name, *args):
        return self.invoke(name, DISPATCH_PROPERTYGET, *args)

    def put(self, name, *args):
        """A property put: the value is the last argument; any before it are the property's."""
        self.invoke(name, DISPATCH_PROPERTYPUT, *args)

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        self.dispid(name)  # unknown names fail here, as attribute errors do
        return lambda *args: self.call(name, *args)

    def __setattr__(self, name, value):
        if name.startswith("_"):
            object.__setattr__(self, name, value)
        else:
            self.put(name, value)

    def release(self):
        """Gives the object back to the program now."""
        remote = self._remote
        if remote:
            object.__setattr__(self, "_remote", 0)
            self._conn._release(self._handle, remote)

    def __del__(self):
        try:
            self.release()
        except Exception:
            pass

    def __repr__(self):
        return "<kelvor2 object %d>" % self._handle


# ---- ways in ------------------------------------------------------------------------------------

def connect(path, connect_timeout=DEFAULT_CONNECT_TIMEOUT, call_timeout=DEFAULT_CALL_TIMEOUT,
            busy_retry=None):
    """The application object of the program listening at the socket path."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        sock.settimeout(connect_timeout)
        sock.connect(path)
    except OSError:
        sock.close()
        raise
    conn = Connection(sock, None, connect_timeout, call_timeout, busy_retry)
    return _root(conn, connect_timeout)


def _root(conn, connect_timeout):
    saved = conn.call_timeout
    conn.call_timeout = connect_timeout
    try:
        return conn.root()
    finally:
        conn.call_timeout = saved


def get_active_object(wait=0.0, connect_timeout=DEFAULT_CONNECT_TIMEOUT, call_timeout=DEFAULT_CALL_TIMEOUT,
                      busy_retry=None):
    """The running program's application object ("KELVOR.Application").

    wait: seconds to wait for a program that is still starting."""
    deadline = time.monotonic() + wait
    while True:
        try:
            path = os.path.join(automation_folder(), CLSID_APPLICATION)
            return connect(path, connect_timeout, call_timeout, busy_retry)
        except ServerBusy:
            raise  # it runs, but stays busy
        except (OSError, ComError):
            if time.monotonic() >= deadline:
                raise ComError(-2147221021, "no KELVOR2 is running (MK_E_UNAVAILABLE)") from None
            time.sleep(0.1)


def start_server(program="kelvor2", args=(), env=None, connect_timeout=30.0,
                 call_timeout=DEFAULT_CALL_TIMEOUT, busy_retry=None):
    """Starts the program for automation (hidden) and returns its application object.

    The program ends when the returned object and everything reached from it are released
    (unless it was made visible).  The process is app._conn.process."""
    parent, child = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    environment = dict(os.environ if env is None else env)
    environment["KV_AUTOMATION_FD"] = str(child.fileno())
    try:
        process = subprocess.Popen([program, "/Automation", *args], pass_fds=(child.fileno(),),
                                   env=environment)
    finally:
        child.close()
    try:
        return _root(Connection(parent, process, connect_timeout, call_timeout, busy_retry), connect_timeout)
    except Exception:
        process.kill()
        process.wait()
        raise
