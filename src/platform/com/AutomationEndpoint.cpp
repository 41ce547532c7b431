#include "platform/com/AutomationEndpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Path.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleException.h"
#include "platform/com/RemoteWire.h"
#include "platform/settings/Registry.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

using namespace kvremote;

// ---- the folder -----------------------------------------------------------------------------

namespace endpoint_folder {

// Where a folder of the user's own is recorded when there is no runtime folder.
constexpr const char* kKey = "Software\\KELVOR2\\Automation";
constexpr const char* kValue = "Folder";

// Whether the path is a folder of this user that nobody else may enter; why not in strWhy.
bool IsPrivateFolder(const CString& folder, CString& strWhy) {
    struct stat st {};
    if (lstat(folder, &st) != 0) {
        strWhy.Format("the automation folder %s cannot be read: %s", folder.GetString(), std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        strWhy.Format("the automation folder %s is no folder", folder.GetString());
    else if (st.st_uid != geteuid())
        strWhy.Format("the automation folder %s belongs to another user", folder.GetString());
    else if ((st.st_mode & 077) != 0)
        strWhy.Format("others may enter the automation folder %s", folder.GetString());
    else
        return true;
    return false;
}

CString Recorded() {
    CRegKey key;
    CString folder;
    if (key.Open(HKEY_CURRENT_USER, kKey, KEY_READ) != ERROR_SUCCESS || key.QueryStringValue(kValue, folder) != ERROR_SUCCESS)
        return CString();
    return folder;
}

}  // namespace endpoint_folder

CString AfxGetAutomationFolder(CString* pError) {
    using namespace endpoint_folder;
    CString why;
    auto fail = [&]() {
        if (pError) *pError = why;
        return CString();
    };
    // The user's runtime folder: named by XDG_RUNTIME_DIR, or the system's one for the user.
    CString runtime;
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    if (env && *env == '/') {
        runtime = env;
    } else {
        CString system;
        system.Format("/run/user/%u", static_cast<unsigned>(geteuid()));
        CString ignored;
        if (IsPrivateFolder(system, ignored)) runtime = system;
    }
    if (!runtime.IsEmpty()) {
        const CString folder = runtime + "/kelvor2";
        if (mkdir(folder, 0700) != 0 && errno != EEXIST) {
            why.Format("the automation folder %s cannot be made: %s", folder.GetString(), std::strerror(errno));
            return fail();
        }
        if (!IsPrivateFolder(folder, why)) return fail();
        return folder;
    }
    // No runtime folder: one of the user's own in the temporary folder, with a name nobody can
    // guess and take first, recorded in the user's settings for the other programs to find.
    CString recorded = Recorded();
    CString ignored;
    if (!recorded.IsEmpty() && recorded[0] == '/' && IsPrivateFolder(recorded, ignored)) return recorded;
    CString tmpl;
    tmpl.Format("%skelvor2-%u-XXXXXX", GetTempPath().GetString(), static_cast<unsigned>(geteuid()));
    std::string name = tmpl.str();
    if (!mkdtemp(name.data())) {
        why.Format("no private automation folder can be made in %s: %s", GetTempPath().GetString(), std::strerror(errno));
        return fail();
    }
    const CString made(name.c_str());
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kKey) != ERROR_SUCCESS || key.SetStringValue(kValue, made) != ERROR_SUCCESS) {
        rmdir(made);
        why.Format("the automation folder %s cannot be recorded in the user's settings", made.GetString());
        return fail();
    }
    key.Close();
    // Another program of the user may have recorded its folder at the same time: one wins.
    recorded = Recorded();
    if (recorded != made && !recorded.IsEmpty() && IsPrivateFolder(recorded, ignored)) {
        rmdir(made);
        return recorded;
    }
    return made;
}

CString AfxGetActiveObjectPath(REFCLSID clsid) {
    CString folder = AfxGetAutomationFolder();
    if (folder.IsEmpty()) return CString();
    return folder + "/" + StringFromGUID(clsid);
}

namespace {

bool MakeAddress(LPCTSTR lpszPath, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::size_t n = std::strlen(lpszPath);
    if (n == 0 || n >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, lpszPath, n);
    return true;
}

bool PeerUid(int fd, uid_t& uid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    uid = cred.uid;
    return true;
}

struct Entry {
    IUnknown* p;      // one reference, held for the client
    std::uint32_t remote;  // references the client holds
};

using EndpointClock = std::chrono::steady_clock;

// One client. The socket, its buffers and its times belong to the server's thread; the handle
// table to the user-interface thread.
struct CConn {
    int fd = -1;
    std::vector<std::uint8_t> in;   // bytes read and not yet taken as a request
    std::vector<std::uint8_t> out;  // answers not yet sent
    std::size_t outSent = 0;        // of out
    bool busy = false;              // a request runs (or waits) on the user-interface thread
    std::size_t busyBytes = 0;      // the request's bytes while it runs
    EndpointClock::time_point partSince{};  // when the frame begun in `in` started to arrive
    EndpointClock::time_point sendSince{};  // when the last answer bytes went out (or the answer came)
    EndpointClock::time_point lastSeen{};   // the last bytes received
    std::unordered_map<Handle, Entry> handles;
    std::unordered_map<IUnknown*, Handle> byPtr;
    std::atomic<std::size_t> nHeld{0};  // handles.size(), for the server's thread
    Handle next = 1;
    bool dead = false;  // its objects were released: later requests do nothing
    bool busyAnswers = false;  // asked in its Hello to be told "busy, retry" rather than wait
};

// A request handed to the user-interface thread, and its answer.
struct CEndpointJob {
    std::shared_ptr<CConn> conn;
    std::vector<std::uint8_t> bytes, reply;
    bool close = true;
};

constexpr std::uint32_t kMaxNames = 64;

// A limit of the endpoint reached while an answer was made.
class CLimitError : public CWireError {
public:
    using CWireError::CWireError;
};

// Fills the exception information of a failure the endpoint itself reports.
void SetEndpointError(EXCEPINFO& info, HRESULT scode, const CString& strText, DWORD dwContext) {
    AfxClearExcepInfo(&info);
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.scode = scode;
    info.bstrSource = AfxAllocBstr(AfxGetAppTitle());
    info.bstrDescription = AfxAllocBstr(strText);
    info.dwHelpContext = dwContext;
}

// The text of a call the dispatch refused before the member ran: the member's name and what
// was wrong, so that the client is told more than a code.
CString RefusedCallText(IDispatch* pDisp, DISPID dispid, HRESULT hr, UINT cArgs) {
    const CCmdTarget* pTarget = CCmdTarget::FromIDispatch(pDisp);
    const AFX_DISPMAP_ENTRY* pEntry = pTarget ? AfxGetDispEntry(pTarget, dispid) : nullptr;
    const CString strMember = pEntry && pEntry->lpszName ? CString(pEntry->lpszName) : CString("The member");
    CString strText;
    if (hr == DISP_E_BADPARAMCOUNT && pEntry) {
        const UINT nParams = pEntry->lpszParams ? static_cast<UINT>(std::strlen(pEntry->lpszParams)) : 0;
        CString strGiven;
        strGiven.Format(cArgs == 1 ? "%u was given" : "%u were given", cArgs);
        if (nParams == 0)
            strText.Format("%s takes no argument; %s.", strMember.GetString(), strGiven.GetString());
        else
            strText.Format("%s takes at most %u argument%s; %s.", strMember.GetString(), nParams, nParams == 1 ? "" : "s",
                           strGiven.GetString());
    } else {
        strText.Format("%s: %s", strMember.GetString(), AfxGetScodeText(hr).GetString());
    }
    return strText;
}

thread_local int t_remoteCalls = 0;

struct RemoteCallScope {
    RemoteCallScope() { ++t_remoteCalls; }
    ~RemoteCallScope() { --t_remoteCalls; }
};
constexpr std::uint32_t kMaxArgs = 256;

}  // namespace

struct CAutomationServer::CState : std::enable_shared_from_this<CAutomationServer::CState> {
    RootProvider root;
    CallPoster poster;
    std::atomic<long> nHandles{0};
    std::atomic<uid_t> allowedUid{geteuid()};
    std::atomic<int> nConns{0};
    std::function<void()> onAllClosed;

    std::atomic<std::uint32_t> maxHandles{CEndpointLimits().nMaxHandles};
    CEndpointLimits limits;  // the server thread's copy, set before it starts
    QuietTest quiet;
    std::function<void()> wakeHook;  // set before the thread starts

    std::mutex m;
    bool stopping = false;
    std::vector<int> pending;                   // sockets handed to Serve
    std::vector<std::shared_ptr<CEndpointJob>> done;   // answered requests
    int listenFd = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::vector<std::shared_ptr<CConn>> conns;  // the server thread's
    std::atomic<std::size_t> peakBuffered{0};

    // ---- handles (user-interface thread) ----
    Handle Export(CConn& c, IUnknown* p, std::vector<Handle>& added) {
        if (!p) return 0;
        auto it = c.byPtr.find(p);
        if (it != c.byPtr.end()) {
            ++c.handles[it->second].remote;
            added.push_back(it->second);
            return it->second;
        }
        if (c.handles.size() >= maxHandles.load()) throw CLimitError("too many objects");
        Handle h = c.next++;
        if (h == 0) h = c.next++;
        p->AddRef();
        c.handles[h] = Entry{p, 1};
        c.byPtr[p] = h;
        c.nHeld = c.handles.size();
        ++nHandles;
        added.push_back(h);
        return h;
    }

    IUnknown* Import(CConn& c, Handle h, bool bDispatch) {
        auto it = c.handles.find(h);
        if (it == c.handles.end()) throw CWireError("unknown object handle");
        void* pOut = nullptr;
        if (FAILED(it->second.p->QueryInterface(bDispatch ? IID_IDispatch : IID_IUnknown, &pOut)) || !pOut)
            throw CWireError("object of the wrong kind");
        return static_cast<IUnknown*>(pOut);
    }

    bool Release(CConn& c, Handle h, std::uint32_t n) {
        auto it = c.handles.find(h);
        if (it == c.handles.end() || n == 0 || n > it->second.remote) return false;
        it->second.remote -= n;
        if (it->second.remote == 0) {
            IUnknown* p = it->second.p;
            c.byPtr.erase(p);
            c.handles.erase(it);
            c.nHeld = c.handles.size();
            --nHandles;
            p->Release();
        }
        return true;
    }

    void ReleaseAll(CConn& c) {
        c.dead = true;
        auto handles = std::move(c.handles);
        c.handles.clear();
        c.byPtr.clear();
        c.nHeld = 0;
        nHandles -= static_cast<long>(handles.size());
        for (auto& [h, e] : handles) e.p->Release();
    }

    // One request on the user-interface thread: the reply (empty for none); close set when the
    // request was malformed.
    std::vector<std::uint8_t> Process(CConn& c, const std::uint8_t* p, std::size_t n, bool& close);
    std::vector<std::uint8_t> Invoke(CConn& c, CWireReader& r, const CQuietScope* pQuiet);

    // ---- the server thread ----
    void Loop();
    void Wake() {
        const char b = 1;
        if (wake[1] >= 0) (void)!write(wake[1], &b, 1);
    }
    void Add(int fd);
    void Close(const std::shared_ptr<CConn>& c, bool bPost);
    // Starts the next request complete in the buffer, unless one runs or an answer waits to be
    // sent; false when the connection must close.
    bool Frames(const std::shared_ptr<CConn>& c);
    // Sends what the socket takes now; false when the connection broke.
    bool Flush(CConn& c);
    // Queues an answer of the user-interface thread as the connection's next frame to send.
    static void QueueAnswer(CConn& c, std::vector<std::uint8_t>& reply);
    // At the stop: queues the answers handed over and sends every unsent answer, until all have
    // gone, their connections broke or the send time-out passed.
    void SendBeforeStop(std::vector<std::shared_ptr<CEndpointJob>>& answered);
    std::size_t Buffered() const;
};

std::vector<std::uint8_t> CAutomationServer::CState::Process(CConn& c, const std::uint8_t* p, std::size_t n,
                                                             bool& close) {
    close = false;
    RemoteCallScope scope;
    if (c.dead) {
        close = true;
        return {};
    }
    std::vector<Handle> added;
    auto exportFn = [&](IUnknown* pUnk, bool) { return Export(c, pUnk, added); };
    auto importFn = [&](Handle h, bool bDispatch) { return Import(c, h, bDispatch); };
    try {
        CWireReader r(p + 1, n - 1, importFn);
        switch (p[0]) {
            case kOpGetRoot: {
                r.ExpectEnd();
                IDispatch* pRoot = root ? root() : nullptr;
                CWireWriter w(exportFn);
                w.U8(kOpGetRoot | kReplyBit);
                w.I32(pRoot ? S_OK : CO_E_OBJNOTREG);
                w.U32(Export(c, pRoot, added));
                if (pRoot) pRoot->Release();
                return w.Data();
            }
            case kOpGetIDsOfNames: {
                const Handle h = r.U32();
                const std::uint32_t nNames = r.U32();
                if (nNames == 0 || nNames > kMaxNames) throw CWireError("bad name count");
                std::vector<std::u16string> names;
                for (std::uint32_t i = 0; i < nNames; ++i) names.push_back(CString(r.String().c_str()).ToUtf16());
                r.ExpectEnd();
                std::vector<LPOLESTR> ptrs;
                for (auto& s : names) ptrs.push_back(s.data());
                std::vector<DISPID> ids(nNames, DISPID_UNKNOWN);
                HRESULT hr = RPC_E_DISCONNECTED;
                auto it = c.handles.find(h);
                if (it != c.handles.end()) {
                    IDispatch* pDisp = nullptr;
                    if (SUCCEEDED(it->second.p->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDisp))) &&
                        pDisp) {
                        hr = pDisp->GetIDsOfNames(IID_NULL, ptrs.data(), nNames, LOCALE_USER_DEFAULT, ids.data());
                        pDisp->Release();
                    } else {
                        hr = E_NOINTERFACE;
                    }
                }
                CWireWriter w;
                w.U8(kOpGetIDsOfNames | kReplyBit);
                w.I32(hr);
                w.U32(nNames);
                for (DISPID id : ids) w.I32(id);
                return w.Data();
            }
            case kOpInvoke: {
                // Nobody sees the program: nothing may wait for a person while the member runs.
                if (!quiet || !quiet()) return Invoke(c, r, nullptr);
                CQuietScope scope;
                return Invoke(c, r, &scope);
            }
            case kOpRelease: {
                const Handle h = r.U32();
                const std::uint32_t count = r.U32();
                r.ExpectEnd();
                if (!Release(c, h, count)) close = true;
                return {};
            }
            default:
                close = true;
                return {};
        }
    } catch (const std::exception&) {
        // Malformed: whatever this request handed out is taken back, and the connection closes.
        for (Handle h : added) Release(c, h, 1);
        close = true;
        return {};
    }
}

std::vector<std::uint8_t> CAutomationServer::CState::Invoke(CConn& c, CWireReader& r, const CQuietScope* pQuiet) {
    const Handle h = r.U32();
    const DISPID dispid = r.I32();
    const WORD wFlags = r.U16();
    const std::uint32_t cArgs = r.U32();
    if (cArgs > kMaxArgs) throw CWireError("too many arguments");
    std::vector<VARIANT> args(cArgs), store(cArgs);
    std::vector<VARTYPE> refs(cArgs, 0);
    for (auto& v : args) VariantInit(&v);
    for (auto& v : store) VariantInit(&v);
    struct Clear {
        std::vector<VARIANT>& args;
        std::vector<VARIANT>& store;
        std::vector<VARTYPE>& refs;
        ~Clear() {
            for (std::size_t i = 0; i < args.size(); ++i)
                if (!refs[i]) VariantClear(&args[i]);
            for (auto& v : store) VariantClear(&v);
        }
    } clear{args, store, refs};
    for (std::uint32_t i = 0; i < cArgs; ++i) {
        VARTYPE vtRef = 0;
        VARIANT v = r.Variant(&vtRef);
        if (!vtRef) {
            args[i] = v;
            continue;
        }
        store[i] = v;
        refs[i] = vtRef;
        const VARTYPE base = vtRef & static_cast<VARTYPE>(~VT_BYREF);
        args[i].vt = vtRef;
        if (base == VT_VARIANT) {
            args[i].pvarVal = &store[i];
        } else {
            if (v.vt != base) throw CWireError("by-reference value of the wrong type");
            if (base & VT_ARRAY)
                args[i].pparray = &store[i].parray;
            else if (base == VT_DECIMAL)
                args[i].pdecVal = &store[i].decVal;
            else
                args[i].byref = &store[i].llVal;
        }
    }
    const std::uint32_t cNamed = r.U32();
    if (cNamed > cArgs) throw CWireError("more names than arguments");
    std::vector<DISPID> named(cNamed);
    for (auto& id : named) id = r.I32();
    const bool bWant = r.U8() != 0;
    r.ExpectEnd();

    HRESULT hr = RPC_E_DISCONNECTED;
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    UINT argErr = 0;
    auto it = c.handles.find(h);
    if (it != c.handles.end()) {
        IDispatch* pDisp = nullptr;
        if (SUCCEEDED(it->second.p->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDisp))) && pDisp) {
            DISPPARAMS dp{cArgs ? args.data() : nullptr, cNamed ? named.data() : nullptr, cArgs, cNamed};
            hr = pDisp->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &dp, bWant ? &result : nullptr,
                               &info, &argErr);
            if (hr == DISP_E_EXCEPTION && info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
            // A wrong count of arguments carries a text too, naming the member; its code stays
            // the scode. (A wrong argument keeps its bare code: the client takes its position.)
            if (hr == DISP_E_BADPARAMCOUNT) {
                SetEndpointError(info, hr, RefusedCallText(pDisp, dispid, hr, cArgs), 0);
                hr = DISP_E_EXCEPTION;
            }
            pDisp->Release();
        } else {
            hr = E_NOINTERFACE;
        }
    }
    if (pQuiet && pQuiet->HasFailed()) {
        // What a message box would have told the person is the member's failure.
        VariantClear(&result);
        hr = DISP_E_EXCEPTION;
        SetEndpointError(info, E_FAIL, pQuiet->GetFailure().strText, pQuiet->GetFailure().nID);
    }

    std::vector<Handle> added;
    auto reply = [&](HRESULT hrSent, bool bValues) {
        CWireWriter w([&](IUnknown* pUnk, bool) { return Export(c, pUnk, added); });
        w.U8(kOpInvoke | kReplyBit);
        w.I32(hrSent);
        VARIANT empty;
        VariantInit(&empty);
        w.Variant(bValues && SUCCEEDED(hrSent) ? result : empty);
        if (hrSent == DISP_E_EXCEPTION) {
            w.U16(info.wCode);
            w.I32(info.scode);
            w.Bstr(info.bstrSource);
            w.Bstr(info.bstrDescription);
            w.Bstr(info.bstrHelpFile);
            w.U32(info.dwHelpContext);
        }
        w.U32(argErr);
        std::uint32_t nRefs = 0;
        if (bValues)
            for (VARTYPE vt : refs) nRefs += vt ? 1 : 0;
        w.U32(nRefs);
        if (bValues)
            for (std::uint32_t i = 0; i < cArgs; ++i)
                if (refs[i]) {
                    w.U32(i);
                    w.Variant(store[i]);
                }
        return w.Data();
    };
    std::vector<std::uint8_t> out;
    auto takeBack = [&] {
        for (Handle x : added) Release(c, x, 1);
        added.clear();
    };
    try {
        out = reply(hr, true);
        if (out.size() > kMaxFrame) {
            takeBack();
            CString text;
            text.Format("The answer is larger than the automation endpoint carries (%u MiB).", kMaxFrame >> 20);
            SetEndpointError(info, E_OUTOFMEMORY, text, 0);
            out = reply(DISP_E_EXCEPTION, false);
        }
    } catch (const CLimitError&) {
        takeBack();
        CString text;
        text.Format("The connection holds the most objects it may (%u); release some first.", maxHandles.load());
        SetEndpointError(info, E_OUTOFMEMORY, text, 0);
        out = reply(DISP_E_EXCEPTION, false);
    } catch (const CWireError&) {
        // A result the wire cannot carry: what the encoding handed out is taken back.
        takeBack();
        out = reply(DISP_E_BADVARTYPE, false);
    }
    VariantClear(&result);
    AfxClearExcepInfo(&info);
    return out;
}

// ---- the server thread ------------------------------------------------------------------------

void CAutomationServer::CState::Add(int fd) {
    uid_t uid = 0;
    if (static_cast<int>(conns.size()) >= kMaxConnections || !PeerUid(fd, uid) || uid != allowedUid.load()) {
        close(fd);
        return;
    }
    // Programs this one starts inherit no connection.
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto c = std::make_shared<CConn>();
    c->fd = fd;
    c->lastSeen = EndpointClock::now();
    conns.push_back(c);
    ++nConns;
}

void CAutomationServer::CState::Close(const std::shared_ptr<CConn>& c, bool bPost) {
    if (c->fd < 0) return;
    close(c->fd);
    c->fd = -1;
    c->in.clear();
    c->in.shrink_to_fit();
    c->out.clear();
    c->out.shrink_to_fit();
    c->outSent = 0;
    --nConns;
    if (!bPost) return;
    // The handles are the user-interface thread's to release, after any request of the
    // connection still queued there. The call holds the state, so it may run after the server
    // is gone.
    std::shared_ptr<CState> self = shared_from_this();
    poster(
        [c, self] {
            self->ReleaseAll(*c);
            if (self->nConns.load() == 0 && self->onAllClosed) self->onAllClosed();
        },
        nullptr);
}

std::size_t CAutomationServer::CState::Buffered() const {
    std::size_t n = 0;
    for (const auto& c : conns) n += c->in.size() + (c->out.size() - c->outSent) + c->busyBytes;
    return n;
}

bool CAutomationServer::CState::Flush(CConn& c) {
    while (c.outSent < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.outSent += static_cast<std::size_t>(n);
            c.sendSince = EndpointClock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
    c.out.clear();
    c.outSent = 0;
    c.lastSeen = EndpointClock::now();  // an answer taken counts as activity
    if (c.out.capacity() > (1u << 20)) c.out.shrink_to_fit();
    return true;
}

void CAutomationServer::CState::QueueAnswer(CConn& c, std::vector<std::uint8_t>& reply) {
    CWireWriter framed;
    framed.Bytes(reply.data(), reply.size());
    c.out = framed.Frame();
    c.outSent = 0;
    c.sendSince = EndpointClock::now();
    std::vector<std::uint8_t>().swap(reply);
}

void CAutomationServer::CState::SendBeforeStop(std::vector<std::shared_ptr<CEndpointJob>>& answered) {
    for (auto& job : answered) {
        CConn& c = *job->conn;
        // A connection that closes anyway (a malformed request) gets nothing.
        if (c.fd >= 0 && !job->close && !job->reply.empty()) QueueAnswer(c, job->reply);
    }
    const auto deadline = EndpointClock::now() + std::chrono::milliseconds(limits.nSendTimeoutMs);
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        for (auto& c : conns) {
            if (c->fd < 0 || c->out.empty()) continue;
            if (!Flush(*c)) {
                // The client is gone: nothing more can reach it.
                c->out.clear();
                c->outSent = 0;
            } else if (!c->out.empty()) {
                fds.push_back({c->fd, POLLOUT, 0});
            }
        }
        const EndpointClock::time_point now = EndpointClock::now();
        if (fds.empty() || now >= deadline) return;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 60000))) < 0 && errno != EINTR)
            return;
    }
}

bool CAutomationServer::CState::Frames(const std::shared_ptr<CConn>& c) {
    // One request of a connection at a time, and none while its last answer is still unsent:
    // a client that does not read holds one answer and no more.
    while (!c->busy && c->out.empty() && c->in.size() >= 4) {
        const std::uint8_t* p = c->in.data();
        const std::uint32_t len = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                  (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        if (len == 0 || len > kMaxFrame) return false;
        if (c->in.size() - 4 < len) break;
        const std::uint8_t* frame = p + 4;
        if (frame[0] == kOpHello) {
            CWireReader r(frame + 1, len - 1);
            bool bOptions = false;
            std::uint32_t options = 0;
            try {
                (void)r.U32();
                // The options word is optional: a client without it gets the first reply form.
                if (!r.AtEnd()) {
                    bOptions = true;
                    options = r.U32() & kHelloKnownOptions;
                }
                r.ExpectEnd();
            } catch (const CWireError&) {
                return false;
            }
            c->busyAnswers = (options & kHelloBusyAnswers) != 0;
            CWireWriter w;
            w.U8(kOpHello | kReplyBit);
            w.U32(kProtocolVersion);
            w.U32(static_cast<std::uint32_t>(getpid()));
            if (bOptions) w.U32(options);
            CWireWriter framed;
            framed.Bytes(w.Data().data(), w.Data().size());
            c->out = framed.Frame();
            c->outSent = 0;
            c->sendSince = EndpointClock::now();
        } else {
            // The request runs on the user-interface thread; what it reads and writes lives as
            // long as the call, also when the server stops before it ran.
            auto job = std::make_shared<CEndpointJob>();
            job->conn = c;
            job->bytes.assign(frame, frame + len);
            std::shared_ptr<CState> self = shared_from_this();
            auto finish = [](const std::shared_ptr<CEndpointJob>& j, const std::shared_ptr<CState>& state) {
                {
                    std::lock_guard<std::mutex> g(state->m);
                    state->done.push_back(j);
                }
                state->Wake();
            };
            // A client that asked for it is told at once that the program is busy when its
            // request comes up inside a modal loop; a Release (no answer) always waits its turn.
            std::function<void()> busy;
            if (c->busyAnswers && frame[0] != kOpRelease)
                busy = [job, self, finish] {
                    CWireWriter w;
                    w.U8(static_cast<std::uint8_t>(job->bytes[0] | kReplyBit));
                    w.I32(RPC_E_SERVERCALL_RETRYLATER);
                    job->reply = w.Data();
                    job->close = false;
                    finish(job, self);
                };
            const bool posted = poster(
                [job, self, finish] {
                    job->reply = self->Process(*job->conn, job->bytes.data(), job->bytes.size(), job->close);
                    finish(job, self);
                },
                std::move(busy));
            if (!posted) return false;
            c->busy = true;
            c->busyBytes = len;
        }
        c->in.erase(c->in.begin(), c->in.begin() + 4 + static_cast<std::ptrdiff_t>(len));
        c->partSince = EndpointClock::now();
    }
    if (c->in.empty() && c->in.capacity() > (1u << 20)) c->in.shrink_to_fit();
    return true;
}

void CAutomationServer::CState::Loop() {
    std::vector<std::uint8_t> buf(64 * 1024);
    using std::chrono::milliseconds;
    const auto frameLimit = milliseconds(limits.nFrameTimeoutMs);
    const auto sendLimit = milliseconds(limits.nSendTimeoutMs);
    const auto idleLimit = milliseconds(limits.nIdleTimeoutMs);
    auto drop = [&](const std::shared_ptr<CConn>& c) {
        Close(c, true);
        conns.erase(std::remove(conns.begin(), conns.end(), c), conns.end());
    };
    for (;;) {
        const EndpointClock::time_point now = EndpointClock::now();
        // The time-outs: a frame that does not arrive whole, an answer nobody takes, a
        // connection that holds nothing and says nothing.
        EndpointClock::time_point next = EndpointClock::time_point::max();
        for (std::size_t i = conns.size(); i-- > 0;) {
            const std::shared_ptr<CConn> c = conns[i];
            EndpointClock::time_point due = EndpointClock::time_point::max();
            if (!c->out.empty())
                due = c->sendSince + sendLimit;
            else if (!c->busy && !c->in.empty())
                due = c->partSince + frameLimit;
            else if (!c->busy && c->nHeld.load() == 0)
                due = c->lastSeen + idleLimit;
            if (due <= now) {
                drop(c);
                continue;
            }
            next = std::min(next, due);
        }
        const std::size_t buffered = Buffered();
        if (buffered > peakBuffered.load()) peakBuffered = buffered;
        const bool bRoom = buffered < limits.nMaxBufferedBytes;

        std::vector<pollfd> fds;
        fds.push_back({wake[0], POLLIN, 0});
        // At the limit, new connections wait in the backlog until one closes.
        const bool bAccept = listenFd >= 0 && static_cast<int>(conns.size()) < kMaxConnections;
        if (bAccept) fds.push_back({listenFd, POLLIN, 0});
        const std::size_t first = fds.size();
        for (auto& c : conns) {
            short events = POLLRDHUP;
            // Requests are read while the connection may start one and the buffers have room.
            if (!c->busy && c->out.empty() && bRoom) events |= POLLIN;
            if (!c->out.empty()) events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
        }
        int timeout = -1;
        if (next != EndpointClock::time_point::max())
            timeout = static_cast<int>(std::clamp<long long>(
                std::chrono::duration_cast<milliseconds>(next - now).count() + 1, 1, 60000));
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (wakeHook) wakeHook();
        // The wake-ups are taken before what they announce: a wake-up that comes after this
        // stays in the pipe for the next poll, so that neither a stop nor an answer is lost.
        if (fds[0].revents) {
            char drain[64];
            while (read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        std::vector<int> handed;
        std::vector<std::shared_ptr<CEndpointJob>> answered;
        bool bStop = false;
        {
            std::lock_guard<std::mutex> g(m);
            bStop = stopping;
            if (!bStop) handed.swap(pending);  // at the stop, Stop closes them
            answered.swap(done);
        }
        if (bStop) {
            // The calls that have run are answered before the connections close: the program
            // stops the server when it ends, right after a member such as Quit has answered.
            SendBeforeStop(answered);
            break;
        }
        for (int fd : handed) Add(fd);
        if (bAccept && fds[1].revents) {
            while (static_cast<int>(conns.size()) < kMaxConnections) {
                int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) break;
                Add(fd);
            }
        }
        // Answers of the user-interface thread: queued for their connections.
        for (auto& job : answered) {
            const std::shared_ptr<CConn>& c = job->conn;
            if (c->fd < 0) continue;
            c->busy = false;
            c->busyBytes = 0;
            c->partSince = EndpointClock::now();
            if (job->close) {
                drop(c);
                continue;
            }
            if (!job->reply.empty()) {
                QueueAnswer(*c, job->reply);
                if (!Flush(*c)) {
                    drop(c);
                    continue;
                }
            }
            if (!Frames(c)) drop(c);
        }
        for (std::size_t i = first; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            auto it = std::find_if(conns.begin(), conns.end(), [&](const auto& c) { return c->fd == fds[i].fd; });
            if (it == conns.end()) continue;
            std::shared_ptr<CConn> c = *it;
            bool alive = true;
            if (!c->out.empty() && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP))) alive = Flush(*c);
            if (alive && (fds[i].revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) {
                const bool bRead = (fds[i].events & POLLIN) != 0;
                if (!bRead) {
                    // The client hung up while its request runs or its answer waits.
                    alive = (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0;
                }
                for (int round = 0; alive && bRead && round < 16; ++round) {
                    const std::size_t used = Buffered();
                    if (used >= limits.nMaxBufferedBytes) break;
                    const std::size_t want = std::min(buf.size(), limits.nMaxBufferedBytes - used);
                    ssize_t n = read(c->fd, buf.data(), want);
                    if (n > 0) {
                        if (c->in.empty()) c->partSince = EndpointClock::now();
                        c->lastSeen = EndpointClock::now();
                        c->in.insert(c->in.end(), buf.data(), buf.data() + n);
                        if (static_cast<std::size_t>(n) < want) break;
                        continue;
                    }
                    if (n < 0 && errno == EINTR) continue;
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    alive = false;  // end of stream or an error
                }
            }
            if (alive) alive = Frames(c);
            if (!alive) drop(c);
        }
    }
}

// ---- CAutomationServer ------------------------------------------------------------------------

CAutomationServer::CAutomationServer(RootProvider root) : m_pState(std::make_shared<CState>()) {
    m_pState->root = std::move(root);
    m_pState->poster = [](std::function<void()> fn, std::function<void()> busy) {
        return AfxPostCallToMainLoop(std::move(fn), std::move(busy)) != FALSE;
    };
    m_pState->quiet = [] {
        CWnd* pMain = AfxGetMainWnd();
        return !pMain || !pMain->GetSafeHwnd() || !pMain->IsWindowVisible();
    };
}

CAutomationServer::~CAutomationServer() { Stop(); }

void CAutomationServer::SetCallPoster(CallPoster poster) { m_pState->poster = std::move(poster); }
void CAutomationServer::SetWakeHook(std::function<void()> hook) { m_pState->wakeHook = std::move(hook); }
void CAutomationServer::SetQuietTest(QuietTest test) { m_pState->quiet = std::move(test); }
void CAutomationServer::SetLimits(const CEndpointLimits& limits) {
    m_pState->limits = limits;
    m_pState->maxHandles = limits.nMaxHandles;
}
std::size_t CAutomationServer::GetPeakBufferedBytes() const { return m_pState->peakBuffered.load(); }
void CAutomationServer::SetOnAllClosed(std::function<void()> fn) { m_pState->onAllClosed = std::move(fn); }
void CAutomationServer::SetAllowedUid(uid_t uid) { m_pState->allowedUid = uid; }
long CAutomationServer::GetHandleCount() const { return m_pState->nHandles.load(); }
int CAutomationServer::GetConnectionCount() const { return m_pState->nConns.load(); }
BOOL CAutomationServer::IsListening() const { return m_pState->listenFd >= 0; }

BOOL CAutomationServer::StartThread() {
    CState& s = *m_pState;
    if (s.thread.joinable()) return TRUE;
    if (pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) return FALSE;
    std::shared_ptr<CState> state = m_pState;
    s.thread = std::thread([state] { state->Loop(); });
    return TRUE;
}

BOOL AfxIsInRemoteCall() { return t_remoteCalls > 0; }

BOOL AfxIsEndpointLive(LPCTSTR lpszPath) {
    sockaddr_un addr{};
    if (!lpszPath || !MakeAddress(lpszPath, addr)) return FALSE;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return FALSE;
    const bool live = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return live;
}

BOOL CAutomationServer::Listen(LPCTSTR lpszPath) {
    CState& s = *m_pState;
    if (s.listenFd >= 0 || !lpszPath) return FALSE;
    sockaddr_un addr{};
    if (!MakeAddress(lpszPath, addr)) return FALSE;
    // One process at a time decides whether the socket file is stale.
    CString lockPath = CString(lpszPath) + ".lock";
    int lockFd = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return FALSE;
    flock(lockFd, LOCK_EX);
    BOOL ok = FALSE;
    if (!AfxIsEndpointLive(lpszPath)) {
        unlink(lpszPath);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && chmod(lpszPath, 0600) == 0 &&
            listen(fd, 32) == 0) {
            s.listenFd = fd;
            m_strPath = lpszPath;
            ok = TRUE;
        } else if (fd >= 0) {
            close(fd);
        }
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    if (ok && !StartThread()) {
        Stop();
        return FALSE;
    }
    return ok;
}

BOOL CAutomationServer::Serve(int fd) {
    if (fd < 0) return FALSE;
    if (!StartThread()) {
        close(fd);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> g(m_pState->m);
        m_pState->pending.push_back(fd);
    }
    m_pState->Wake();
    return TRUE;
}

void CAutomationServer::Stop() {
    CState& s = *m_pState;
    {
        std::lock_guard<std::mutex> g(s.m);
        s.stopping = true;
    }
    s.Wake();
    if (s.thread.joinable()) s.thread.join();
    if (s.listenFd >= 0) {
        close(s.listenFd);
        s.listenFd = -1;
        if (!m_strPath.IsEmpty()) unlink(m_strPath);
    }
    for (int fd : s.pending) close(fd);
    s.pending.clear();
    // The connections left: released here when this is the user-interface thread, else there.
    auto conns = std::move(s.conns);
    s.conns.clear();
    const bool bHere = AfxIsUiThread() != FALSE;
    for (auto& c : conns) {
        s.Close(c, !bHere);
        if (bHere) s.ReleaseAll(*c);
    }
    for (int& fd : s.wake)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
}
