/*
 * Lets this program use automation objects that live in another process, over a Unix-domain stream
 * socket. A CConnection sends framed requests and reads the replies one exchange at a time; a
 * CRemoteDispatch stands for one remote object and turns IDispatch calls into such requests. A new
 * connection says Hello, then asks for the root object. Proxies share ownership of their
 * connection, so the socket closes when the last one is released. The rest finds or starts a
 * server process, hands it one end of a socket pair, and sees to its end. Time-outs and the busy
 * retry time are process-wide settings.
 */
#include "platform/com/RemoteDispatch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/com/AutomationEndpoint.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/com/RemoteWire.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

extern char** environ;

using namespace kvremote;

namespace {

class CRemoteDispatch;

// Two locks divide the state. m_callLock covers an exchange on the socket, and m_proxyLock covers
// the proxy map and the proxies' counts and names. Neither is taken while the other is held, so a
// slow call does not block AddRef. Must be owned by a shared_ptr, since Proxy calls
// shared_from_this.
class CConnection : public std::enable_shared_from_this<CConnection> {
public:
    // Takes ownership of the descriptor.
    explicit CConnection(int fd) : m_fd(fd) {}
    ~CConnection() {
        if (m_fd >= 0) close(m_fd);
    }

    // Sends the request and reads its reply (the reply's code checked) within the time-out (ms,
    // below 0: the call time-out). False when the connection is broken (it stays broken);
    // *pbTimedOut tells whether no answer came in time (the connection is broken then too, as
    // the answer may still arrive). A "busy, retry" answer is sent again within the busy retry
    // time; when that has passed, the busy answer is the reply (IsBusyReply).
    bool Call(const CWireWriter& request, std::uint8_t op, std::vector<std::uint8_t>& reply, bool* pbTimedOut = nullptr,
              int nTimeoutMs = -1);
    void Send(const CWireWriter& request);
    HRESULT Hello();

    // The proxy of a handle the server sent, with one reference for the receiver.
    IDispatch* Proxy(Handle h);
    void ProxyGone(Handle h, std::uint32_t remote);
    // The handle of a proxy of this connection; 0 for any other object (which cannot travel).
    Handle HandleOf(IUnknown* p);

    std::mutex m_proxyLock;
    // At most one proxy per handle, so equal remote objects have equal pointers here. The map
    // holds no reference; the last Release removes the entry.
    std::unordered_map<Handle, CRemoteDispatch*> m_proxies;
    // As reported by the server in its Hello answer; 0 before that.
    pid_t m_serverPid = 0;
    bool m_busyAnswers = false;  // the server answers "busy, retry" (granted in its Hello)

private:
    using Deadline = std::chrono::steady_clock::time_point;
    // Waits until the socket is ready for the events or the deadline passed; false then.
    bool Wait(short events, Deadline deadline, bool& bTimedOut);
    bool ReadAll(void* p, std::size_t n, Deadline deadline, bool& bTimedOut);
    bool WriteAll(const std::vector<std::uint8_t>& bytes, Deadline deadline, bool& bTimedOut);

    int m_fd;
    std::mutex m_callLock;
    // Never reset: after a partial frame or a missing reply, nobody can tell where the next frame
    // starts.
    bool m_broken = false;
};

class CRemoteDispatch final : public IDispatch {
public:
    CRemoteDispatch(std::shared_ptr<CConnection> conn, Handle h) : m_conn(std::move(conn)), m_handle(h) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // Answered here without asking the server, since a proxy offers just these two interfaces.
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count is guarded by the connection's lock and is not an atomic, because Proxy looks a
    // proxy up and adds a reference in one step.
    STDMETHOD_(ULONG, AddRef)() override {
        std::lock_guard<std::mutex> g(m_conn->m_proxyLock);
        return ++m_refs;
    }
    STDMETHOD_(ULONG, Release)() override {
        std::uint32_t remote = 0;
        {
            std::lock_guard<std::mutex> g(m_conn->m_proxyLock);
            // Reaching zero and leaving the map happen under one lock. Otherwise Proxy could find
            // the entry in between and hand out an object about to be deleted.
            if (--m_refs > 0) return m_refs;
            m_conn->m_proxies.erase(m_handle);
            remote = m_remote;
        }
        // Sent after the lock is dropped, because it may wait for a running call, and before the
        // delete, which may destroy the connection together with its last proxy.
        m_conn->ProxyGone(m_handle, remote);
        delete this;
        return 0;
    }
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
        if (!pctinfo) return E_INVALIDARG;
        *pctinfo = 0;
        return S_OK;
    }
    // The server is not asked for type information: no index is valid, in line with the count of 0
    // above.
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // The name a DISPID was asked by, for the messages of calls that fail on the way.
    CString NameOf(DISPID id) {
        // The names come from earlier GetIDsOfNames calls. A DISPID that was never looked up, such
        // as 7, gives "The member 7".
        std::lock_guard<std::mutex> g(m_conn->m_proxyLock);
        auto it = m_names.find(id);
        if (it != m_names.end()) return it->second;
        CString s;
        s.Format("The member %ld", static_cast<long>(id));
        return s;
    }

    std::shared_ptr<CConnection> m_conn;
    Handle m_handle;
    std::unordered_map<DISPID, CString> m_names;  // under the connection's proxy lock
    ULONG m_refs = 1;            // under the connection's proxy lock
    // Grows whenever the server sends the same handle again. After three times it is 3, and the
    // one release message gives back 3.
    std::uint32_t m_remote = 1;  // references the server counts for this proxy
};

// A "busy, retry" answer: the reply code and RPC_E_SERVERCALL_RETRYLATER, nothing else.
bool IsBusyReply(const std::vector<std::uint8_t>& reply) {
    // One byte of reply code and four of status, low byte first: 0A 01 01 80 reads as 0x8001010A.
    // The top byte is widened before its shift, since shifting it by 24 as an int could reach the
    // sign bit.
    if (reply.size() != 5) return false;
    const std::uint32_t hr = reply[1] | (reply[2] << 8) | (reply[3] << 16) | (static_cast<std::uint32_t>(reply[4]) << 24);
    return static_cast<HRESULT>(hr) == RPC_E_SERVERCALL_RETRYLATER;
}

// False with bTimedOut set means the deadline passed; false without it means poll itself failed.
// The remaining time is worked out anew each round, so an interrupting signal does not extend the
// wait.
bool CConnection::Wait(short events, Deadline deadline, bool& bTimedOut) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            bTimedOut = true;
            return false;
        }
        pollfd p{m_fd, events, 0};
        // Waits in slices of at most 60 seconds, which keeps the value within poll's int; an hour
        // takes about 60 rounds. A closed socket also ends the wait, and the following recv or
        // send reports it.
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

bool CConnection::ReadAll(void* p, std::size_t n, Deadline deadline, bool& bTimedOut) {
    auto* b = static_cast<std::uint8_t*>(p);
    while (n > 0) {
        if (!Wait(POLLIN, deadline, bTimedOut)) return false;
        // Non-blocking even after Wait, because a socket reported as ready may still have nothing
        // to read. Blocking here would ignore the deadline.
        ssize_t r = recv(m_fd, b, n, MSG_DONTWAIT);
        if (r > 0) {
            b += r;
            n -= static_cast<std::size_t>(r);
        } else if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            // Also reached when recv returns 0, the peer having closed the connection: a failure,
            // but not a time-out.
            return false;
        }
    }
    return true;
}

bool CConnection::WriteAll(const std::vector<std::uint8_t>& bytes, Deadline deadline, bool& bTimedOut) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns writing to a closed socket into an error instead of a SIGPIPE that
        // would end this process. A short write is normal, and the loop goes on behind the bytes
        // already taken.
        ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(POLLOUT, deadline, bTimedOut)) return false;
        } else
            return false;
    }
    return true;
}

bool CConnection::Call(const CWireWriter& request, std::uint8_t op, std::vector<std::uint8_t>& reply, bool* pbTimedOut,
                       int nTimeoutMs) {
    // Held from the request to the end of its reply, pauses included, because replies carry no
    // number and are matched by order alone. Other threads wait here, and their deadline starts
    // once they have the lock.
    std::lock_guard<std::mutex> g(m_callLock);
    if (pbTimedOut) *pbTimedOut = false;
    if (m_broken) return false;
    if (nTimeoutMs < 0) nTimeoutMs = AfxGetAutomationCallTimeout();
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    bool bTimedOut = false;
    // The single way out for a failed exchange: marks the connection unusable and tells the caller
    // whether time ran out.
    auto broken = [&] {
        m_broken = true;
        if (pbTimedOut) *pbTimedOut = bTimedOut;
        return false;
    };
    const std::vector<std::uint8_t> frame = request.Frame();
    Deadline busyUntil{};
    bool bBusyBefore = false;
    // Pauses double up to a second: 50, 100, 200, 400, 800, then 1000 ms.
    int nPauseMs = 50;
    for (;;) {
        std::uint8_t len[4];
        if (!WriteAll(frame, deadline, bTimedOut) || !ReadAll(len, 4, deadline, bTimedOut)) return broken();
        const std::uint32_t n = len[0] | (len[1] << 8) | (len[2] << 16) | (static_cast<std::uint32_t>(len[3]) << 24);
        // Tested before the buffer is sized, so a nonsensical length cannot cause a huge
        // allocation. An empty reply is refused because its first byte is read next.
        if (n == 0 || n > kMaxFrame) return broken();
        reply.resize(n);
        if (!ReadAll(reply.data(), n, deadline, bTimedOut) || reply[0] != (op | kReplyBit)) return broken();
        // The status counts as a busy answer only if the server agreed to give such answers in
        // Hello.
        if (!m_busyAnswers || !IsBusyReply(reply)) return true;
        // The server did not run the call: send it again after a pause, while time is left.
        const auto now = std::chrono::steady_clock::now();
        if (!bBusyBefore) {
            bBusyBefore = true;
            // The retry time runs from the first busy answer, not from the start of the call.
            busyUntil = now + std::chrono::milliseconds(std::max(0, AfxGetAutomationBusyRetry()));
        }
        const auto pause = std::chrono::milliseconds(nPauseMs);
        // A pause that would overrun is not begun. With 300 ms and quick answers, the request goes
        // out again after 50 and then 100 ms; the next pause of 200 would end at 350, so the busy
        // answer is returned. That is still true, as the connection is in order.
        if (now + pause > busyUntil || now + pause >= deadline) return true;
        std::this_thread::sleep_for(pause);
        nPauseMs = std::min(nPauseMs * 2, 1000);
    }
}

// For requests without an answer. The next Call takes the first bytes that arrive as its own
// reply, so a request that is answered must not go this way. A failure is not reported here but
// shows in the next Call.
void CConnection::Send(const CWireWriter& request) {
    std::lock_guard<std::mutex> g(m_callLock);
    bool bTimedOut = false;
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AfxGetAutomationCallTimeout());
    if (!m_broken && !WriteAll(request.Frame(), deadline, bTimedOut)) m_broken = true;
}

HRESULT CConnection::Hello() {
    CWireWriter w;
    w.U8(kOpHello);
    w.U32(kProtocolVersion);
    // The flags are sent only when busy answers are wanted, so the setting has to be made before
    // connecting.
    if (AfxGetAutomationBusyRetry() >= 0) w.U32(kHelloBusyAnswers);
    std::vector<std::uint8_t> reply;
    if (!Call(w, kOpHello, reply, nullptr, AfxGetAutomationConnectTimeout())) return RPC_E_SERVER_UNAVAILABLE;
    try {
        // The first byte is the reply code that Call has checked; Call refuses empty replies, so
        // it is there to skip.
        CWireReader r(reply.data() + 1, reply.size() - 1);
        if (r.U32() != kProtocolVersion) return RPC_E_SERVER_UNAVAILABLE;
        m_serverPid = static_cast<pid_t>(r.U32());
        // The flags are optional in the answer: a server that leaves them out counts as not giving
        // busy answers.
        if (!r.AtEnd()) m_busyAnswers = (r.U32() & kHelloBusyAnswers) != 0;
    } catch (const CWireError&) {
        return RPC_E_SERVER_UNAVAILABLE;
    }
    return S_OK;
}

IDispatch* CConnection::Proxy(Handle h) {
    // Handle 0 stands for no object.
    if (h == 0) return nullptr;
    std::lock_guard<std::mutex> g(m_proxyLock);
    auto it = m_proxies.find(h);
    if (it != m_proxies.end()) {
        // Both counts grow: one for the local receiver, one because the server has counted the
        // handle it just sent.
        ++it->second->m_refs;
        ++it->second->m_remote;
        return it->second;
    }
    // The new proxy starts with one local and one remote reference and keeps this connection
    // alive.
    auto* p = new CRemoteDispatch(shared_from_this(), h);
    m_proxies[h] = p;
    return p;
}

// The count is the one this proxy gathered. A newer proxy of the same handle, made after the old
// one left the map, has its own count and is not affected.
void CConnection::ProxyGone(Handle h, std::uint32_t remote) {
    CWireWriter w;
    w.U8(kOpRelease);
    w.U32(h);
    w.U32(remote);
    Send(w);
}

// Compares addresses and does not touch the object, so a pointer of unknown origin can be passed
// in.
Handle CConnection::HandleOf(IUnknown* p) {
    std::lock_guard<std::mutex> g(m_proxyLock);
    for (auto& [h, proxy] : m_proxies)
        if (static_cast<IUnknown*>(static_cast<IDispatch*>(proxy)) == p) return h;
    return 0;
}

HandleIn MakeHandleIn(CConnection& conn) {
    // Holds the connection by reference, so the function must not outlive it.
    return [&conn](Handle h, bool) -> IUnknown* { return conn.Proxy(h); };
}

HandleOut MakeHandleOut(CConnection& conn) {
    return [&conn](IUnknown* p, bool) -> Handle {
        const Handle h = conn.HandleOf(p);
        // Objects of this process have no handle the server could call back on. Invoke reports the
        // exception as a type mismatch of that argument.
        if (!h) throw CWireError("an object of this process cannot be passed");
        return h;
    };
}

STDMETHODIMP CRemoteDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    // Set before anything can fail, so a caller does not find stale ids after an error.
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    CWireWriter w;
    w.U8(kOpGetIDsOfNames);
    w.U32(m_handle);
    w.U32(cNames);
    for (UINT i = 0; i < cNames; ++i) {
        // Returns before anything is sent, so the connection stays usable.
        if (!rgszNames[i]) return DISP_E_UNKNOWNNAME;
        w.String(CString(rgszNames[i]).GetString());
    }
    std::vector<std::uint8_t> reply;
    if (!m_conn->Call(w, kOpGetIDsOfNames, reply)) return RPC_E_DISCONNECTED;
    if (IsBusyReply(reply)) return RPC_E_CALL_REJECTED;
    try {
        CWireReader r(reply.data() + 1, reply.size() - 1);
        const HRESULT hr = r.I32();
        const std::uint32_t n = r.U32();
        // A different number of ids means the reply cannot be trusted to match the names.
        if (n != cNames) return RPC_E_DISCONNECTED;
        for (UINT i = 0; i < cNames; ++i) rgDispId[i] = r.I32();
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> g(m_conn->m_proxyLock);
            // Just the first name is a member; the others name its arguments. It is kept for
            // messages and does not save a later trip to the server.
            m_names[rgDispId[0]] = CString(rgszNames[0]);
        }
        return hr;
    } catch (const CWireError&) {
        return RPC_E_DISCONNECTED;
    }
}

// Writes a value the server sent back into the caller's by-reference argument.
void StoreByRef(VARIANT& arg, VARIANT& value) {
    const VARTYPE base = arg.vt & static_cast<VARTYPE>(~VT_BYREF);
    if (base == VT_VARIANT) {
        // A by-reference VARIANT accepts a value of whatever type, so it is replaced whole without
        // conversion.
        VariantClear(arg.pvarVal);
        *arg.pvarVal = value;
        VariantInit(&value);
        return;
    }
    // If the value cannot be converted to the argument's type, the caller's variable keeps its old
    // content and the value stays with Invoke to be cleared.
    if (value.vt != base && FAILED(VariantChangeType(&value, &value, 0, base))) return;
    if (base & VT_ARRAY) {
        // The old content of the variable is freed before it is overwritten here and in the two
        // cases below, since the caller's variable owned it.
        if (*arg.pparray) SafeArrayDestroy(*arg.pparray);
        *arg.pparray = value.parray;
    } else if (base == VT_BSTR) {
        SysFreeString(*arg.pbstrVal);
        *arg.pbstrVal = value.bstrVal;
    } else if (base == VT_DISPATCH || base == VT_UNKNOWN) {
        if (*arg.ppunkVal) (*arg.ppunkVal)->Release();
        *arg.ppunkVal = value.punkVal;
    } else if (base == VT_DECIMAL) {
        *arg.pdecVal = value.decVal;
    } else {
        // Plain values are copied by size; the 8 stays for types such as VT_R8, VT_CY and VT_DATE.
        // Copying more than the type holds would write past the caller's variable.
        std::size_t n = 8;
        switch (base) {
            case VT_I1: case VT_UI1: n = 1; break;
            case VT_I2: case VT_UI2: case VT_BOOL: n = 2; break;
            case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: n = 4; break;
            default: break;
        }
        std::memcpy(arg.byref, &value.llVal, n);
    }
    // The type is reset, so the VariantClear that follows in Invoke does not free what the caller
    // now owns.
    VariantInit(&value);  // handed over
}

// Writes the call into one frame, sends it and unpacks the reply. Failures on the way give
// DISP_E_EXCEPTION with a text where something useful can be said, otherwise RPC_E_DISCONNECTED.
STDMETHODIMP CRemoteDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // An absent parameter block is treated as a call without arguments, so the code below needs no
    // null tests.
    if (!pDispParams) pDispParams = &none;
    if (pDispParams->cArgs && !pDispParams->rgvarg) return E_INVALIDARG;
    if (pDispParams->cNamedArgs && !pDispParams->rgdispidNamedArgs) return E_INVALIDARG;
    CWireWriter w(MakeHandleOut(*m_conn));
    w.U8(kOpInvoke);
    w.U32(m_handle);
    w.I32(dispIdMember);
    w.U16(wFlags);
    w.U32(pDispParams->cArgs);
    // Arguments travel in the order of rgvarg, so the index reported for one that cannot be sent,
    // or for a value sent back, is an index into that array.
    for (UINT i = 0; i < pDispParams->cArgs; ++i) {
        try {
            w.Variant(pDispParams->rgvarg[i]);
        } catch (const CWireError&) {
            if (puArgErr) *puArgErr = i;
            return DISP_E_TYPEMISMATCH;
        }
    }
    w.U32(pDispParams->cNamedArgs);
    for (UINT i = 0; i < pDispParams->cNamedArgs; ++i) w.I32(pDispParams->rgdispidNamedArgs[i]);
    // Tells the server whether the caller wants a result.
    w.U8(pVarResult ? 1 : 0);
    std::vector<std::uint8_t> reply;
    bool bTimedOut = false;
    if (!m_conn->Call(w, kOpInvoke, reply, &bTimedOut)) {
        if (!bTimedOut) return RPC_E_DISCONNECTED;
        if (pExcepInfo) {
            // Zeroed without freeing, as EXCEPINFO is an output that the caller need not have
            // filled in.
            std::memset(static_cast<void*>(pExcepInfo), 0, sizeof *pExcepInfo);
            CString text;
            // Milliseconds are rounded up to whole seconds: 1500 gives (1500 + 999) / 1000 = 2,
            // and 200 gives 1 instead of 0.
            text.Format("%s got no answer within %d s; the connection is closed.", NameOf(dispIdMember).GetString(),
                        (AfxGetAutomationCallTimeout() + 999) / 1000);
            pExcepInfo->scode = RPC_E_TIMEOUT;
            pExcepInfo->bstrSource = AfxAllocBstr("KELVOR2");
            pExcepInfo->bstrDescription = AfxAllocBstr(text);
        }
        return DISP_E_EXCEPTION;
    }
    if (IsBusyReply(reply)) {
        // The program stayed busy in a loop of its own for the whole retry time.
        if (pExcepInfo) {
            std::memset(static_cast<void*>(pExcepInfo), 0, sizeof *pExcepInfo);
            CString text;
            const int nRetryMs = std::max(0, AfxGetAutomationBusyRetry());
            if (nRetryMs > 0)
                text.Format("%s was not run: the program stayed busy for %d s.", NameOf(dispIdMember).GetString(),
                            (nRetryMs + 999) / 1000);
            else
                text.Format("%s was not run: the program is busy.", NameOf(dispIdMember).GetString());
            pExcepInfo->scode = RPC_E_CALL_REJECTED;
            pExcepInfo->bstrSource = AfxAllocBstr("KELVOR2");
            pExcepInfo->bstrDescription = AfxAllocBstr(text);
        }
        return DISP_E_EXCEPTION;
    }

    // Declared outside the try block so that the handler can free it when a later field of the
    // reply cannot be read.
    VARIANT result;
    VariantInit(&result);
    try {
        CWireReader r(reply.data() + 1, reply.size() - 1, MakeHandleIn(*m_conn));
        const HRESULT hr = r.I32();
        // The fields are read in the order the server writes them. The result is present on
        // failure too, and the exception block only with DISP_E_EXCEPTION, so no read may be
        // skipped or moved.
        result = r.Variant();
        if (hr == DISP_E_EXCEPTION) {
            EXCEPINFO info;
            std::memset(static_cast<void*>(&info), 0, sizeof info);
            info.wCode = r.U16();
            info.scode = r.I32();
            info.bstrSource = r.Bstr();
            info.bstrDescription = r.Bstr();
            info.bstrHelpFile = r.Bstr();
            info.dwHelpContext = r.U32();
            // The strings in info pass to the caller, or are freed here if the caller gave no
            // place for them.
            if (pExcepInfo)
                *pExcepInfo = info;
            else
                AfxClearExcepInfo(&info);
        }
        // Read for each reply to stay in step, but passed on for the status codes that concern a
        // particular argument.
        const UINT argErr = r.U32();
        if (puArgErr && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_OVERFLOW ||
                         hr == DISP_E_BADVARTYPE))
            *puArgErr = argErr;
        const std::uint32_t nRefs = r.U32();
        for (std::uint32_t k = 0; k < nRefs; ++k) {
            const std::uint32_t i = r.U32();
            VARIANT value = r.Variant();
            // The index comes from the server, so it is checked against the arguments. A value for
            // an argument not passed by reference is dropped.
            if (i < pDispParams->cArgs && (pDispParams->rgvarg[i].vt & VT_BYREF) && pDispParams->rgvarg[i].byref)
                StoreByRef(pDispParams->rgvarg[i], value);
            VariantClear(&value);
        }
        if (pVarResult)
            *pVarResult = result;
        else
            VariantClear(&result);
        return hr;
    } catch (const CWireError&) {
        VariantClear(&result);
        return RPC_E_DISCONNECTED;
    }
}

HRESULT Root(const std::shared_ptr<CConnection>& conn, IDispatch** ppRoot) {
    // The greeting comes first, since it settles the protocol version and the busy answers before
    // other requests are made.
    HRESULT hr = conn->Hello();
    if (FAILED(hr)) return hr;
    CWireWriter w;
    w.U8(kOpGetRoot);
    std::vector<std::uint8_t> reply;
    if (!conn->Call(w, kOpGetRoot, reply, nullptr, AfxGetAutomationConnectTimeout())) return RPC_E_SERVER_UNAVAILABLE;
    if (IsBusyReply(reply)) return RPC_E_CALL_REJECTED;
    try {
        CWireReader r(reply.data() + 1, reply.size() - 1, MakeHandleIn(*conn));
        hr = r.I32();
        IUnknown* p = nullptr;
        VARIANT v;
        VariantInit(&v);
        const Handle h = r.U32();
        // The proxy is made even when the status reports failure, so that a reference the server
        // counted is given back through Release. A success without an object becomes
        // CO_E_OBJNOTREG.
        p = conn->Proxy(h);
        if (FAILED(hr) || !p) {
            if (p) p->Release();
            return FAILED(hr) ? hr : CO_E_OBJNOTREG;
        }
        *ppRoot = static_cast<IDispatch*>(p);
        return S_OK;
    } catch (const CWireError&) {
        return RPC_E_SERVER_UNAVAILABLE;
    }
}

}  // namespace

namespace {
// Atomic because calls on different threads read these settings without a lock. The defaults are
// one hour for a call and 30 seconds for connecting.
std::atomic<int> g_callTimeoutMs{3600 * 1000};
std::atomic<int> g_connectTimeoutMs{30 * 1000};
// Below 0, busy answers are not asked for; at 0 they are asked for and reported at once; above 0
// the call is repeated for that many milliseconds.
std::atomic<int> g_busyRetryMs{-1};
}  // namespace

void AfxSetAutomationBusyRetry(int nRetryMs) { g_busyRetryMs = nRetryMs < 0 ? -1 : nRetryMs; }
int AfxGetAutomationBusyRetry() { return g_busyRetryMs.load(); }

void AfxSetAutomationTimeouts(int nConnectMs, int nCallMs) {
    // A value of 0 or less leaves that setting as it is, so one can be changed without the other.
    if (nConnectMs > 0) g_connectTimeoutMs = nConnectMs;
    if (nCallMs > 0) g_callTimeoutMs = nCallMs;
}
int AfxGetAutomationConnectTimeout() { return g_connectTimeoutMs.load(); }
int AfxGetAutomationCallTimeout() { return g_callTimeoutMs.load(); }

HRESULT AfxConnectAutomationSocket(int fd, IDispatch** ppRoot) {
    if (!ppRoot) return E_POINTER;
    *ppRoot = nullptr;
    if (fd < 0) return E_INVALIDARG;
    // The connection owns fd from here on. If Root fails, this is the last reference and the
    // socket is closed; on success the root proxy keeps it open.
    auto conn = std::make_shared<CConnection>(fd);
    return Root(conn, ppRoot);
}

HRESULT AfxConnectAutomationEndpoint(LPCTSTR lpszPath, IDispatch** ppRoot) {
    if (!ppRoot) return E_POINTER;
    *ppRoot = nullptr;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The length must be below the size of sun_path, which leaves room for the ending zero that
    // the cleared structure supplies.
    if (!lpszPath || !*lpszPath || std::strlen(lpszPath) >= sizeof addr.sun_path) return E_INVALIDARG;
    std::memcpy(addr.sun_path, lpszPath, std::strlen(lpszPath));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return RPC_E_SERVER_UNAVAILABLE;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // No CConnection owns the descriptor yet, so it is closed by hand.
        close(fd);
        return RPC_E_SERVER_UNAVAILABLE;
    }
    return AfxConnectAutomationSocket(fd, ppRoot);
}

HRESULT AfxGetRemoteActiveObject(REFCLSID clsid, IDispatch** ppRoot) {
    if (!ppRoot) return E_POINTER;
    *ppRoot = nullptr;
    CString path = AfxGetActiveObjectPath(clsid);
    if (path.IsEmpty()) return MK_E_UNAVAILABLE;
    HRESULT hr = AfxConnectAutomationEndpoint(path, ppRoot);
    // An endpoint that nobody answers means the same to the caller as no registered object.
    return hr == RPC_E_SERVER_UNAVAILABLE ? MK_E_UNAVAILABLE : hr;
}

namespace {

// Starts the program for automation on a socket pair. With bReap the child is reaped in the
// background when it ends; otherwise it stays the caller's to reap.
HRESULT StartServer(LPCTSTR lpszProgram, IDispatch** ppRoot, pid_t* pPid, bool bReap) {
    if (!ppRoot) return E_POINTER;
    *ppRoot = nullptr;
    if (pPid) *pPid = 0;
    CString program = lpszProgram ? CString(lpszProgram) : CString();
    // Without a program, this executable is started again. readlink adds no ending zero, hence the
    // spare byte in the buffer.
    if (program.IsEmpty()) {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return CO_E_SERVER_EXEC_FAILURE;
        buf[n] = 0;
        program = buf;
    }
    int sv[2];
    // Both ends are close-on-exec, so the child does not inherit the parent's end or the extra
    // copy of its own.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return E_OUTOFMEMORY;
    // The child's end becomes its descriptor 3 (dup2 clears close-on-exec).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 3);
    std::vector<std::string> env;
    // A value inherited from this process's own start is left out, or the child could find the
    // variable twice. The 17 is the length of the text compared, equals sign included.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "KV_AUTOMATION_FD=", 17) != 0) env.emplace_back(*e);
    env.emplace_back(std::string(kAutomationFdVariable) + "=3");
    std::vector<char*> envp;
    // These pointers lead into the strings of env, which must not change until the spawn is done.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string prog = program.GetString();
    std::string automation = "/Automation";
    char* argv[] = {prog.data(), automation.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Closed here so that the child holds the only copy; otherwise this process would not see the
    // end of the stream when the child exits.
    close(sv[1]);
    if (rc != 0) {
        close(sv[0]);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    // Before connecting, so the child is reaped even if the greeting fails.
    if (bReap) AfxReapAutomationServerLater(pid);
    // Set before connecting too: when that fails, the caller still gets the id of a started child
    // it may have to end.
    if (pPid) *pPid = pid;
    return AfxConnectAutomationSocket(sv[0], ppRoot);
}

}  // namespace

HRESULT AfxStartAutomationServer(LPCTSTR lpszProgram, IDispatch** ppRoot, pid_t* pPid, BOOL bCallerEnds) {
    return StartServer(lpszProgram, ppRoot, pPid, !bCallerEnds);
}

HRESULT AfxStartLocalServer(REFCLSID clsid, IDispatch** ppRoot, pid_t* pPid) {
    // The process id is required here because the child is not reaped in the background: the
    // caller has to end it, for example with AfxEndAutomationServer.
    if (!ppRoot || !pPid) return E_POINTER;
    *ppRoot = nullptr;
    *pPid = 0;
    CString program;
    const HRESULT hr = AfxGetLocalServerProgram(clsid, &program);
    if (FAILED(hr)) return hr;
    return StartServer(program, ppRoot, pPid, false);
}

namespace {

// Whether the child has ended within the time (reaped then). A child that is no longer ours
// (ECHILD) counts as ended.
bool ReapWithin(pid_t pid, int nMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        int status = 0;
        // Asks without blocking, then every 10 ms. The time is checked after the question, so a
        // limit of 0 still makes one attempt.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

void AfxReapAutomationServerLater(pid_t pid) {
    // waitpid takes 0 and negative values as groups of children or any child, so they must not get
    // through.
    if (pid <= 0) return;
    std::thread([pid] {
        int status = 0;
        // Blocks until the child ends and starts again when a signal interrupts it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Waits for a voluntary end, then sends SIGTERM, then SIGKILL, and returns TRUE only when no
// signal was needed. With a grace of 5000 ms it may take about 10 seconds. The id must not also be
// given to AfxReapAutomationServerLater, which could reap the child first and free the id for
// another process.
BOOL AfxEndAutomationServer(pid_t pid, int nGraceMs) {
    if (pid <= 0) return TRUE;
    // Until it is reaped here the id cannot pass to another process, so the signals reach it.
    if (ReapWithin(pid, nGraceMs)) return TRUE;
    kill(pid, SIGTERM);
    if (ReapWithin(pid, nGraceMs)) return FALSE;
    kill(pid, SIGKILL);
    int status = 0;
    // Waits without a limit, since SIGKILL cannot be caught or ignored.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return FALSE;
}

BOOL AfxIsRemoteDispatch(IDispatch* pDispatch, pid_t* pPid) {
    // Gives null for a null pointer and for objects of this process, so both return FALSE.
    auto* p = dynamic_cast<CRemoteDispatch*>(pDispatch);
    if (!p) return FALSE;
    // The id the server named in its greeting, which is also known for servers this program did
    // not start.
    if (pPid) *pPid = p->m_conn->m_serverPid;
    return TRUE;
}
