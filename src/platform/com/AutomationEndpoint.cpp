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
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/com/RemoteWire.h"
#include "platform/ui/MessageQueue.h"

using namespace kvremote;

// ---- the folder -----------------------------------------------------------------------------

CString AfxGetAutomationFolder(CString* pError) {
    auto fail = [&](const char* why) {
        if (pError) *pError = why;
        return CString();
    };
    CString folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        folder = CString(runtime) + "/kelvor2";
    } else {
        folder.Format("/tmp/kelvor2-%u", static_cast<unsigned>(geteuid()));
    }
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return fail("the automation folder cannot be made");
    struct stat st {};
    if (lstat(folder, &st) != 0) return fail("the automation folder cannot be read");
    if (!S_ISDIR(st.st_mode)) return fail("the automation folder is no folder");
    if (st.st_uid != geteuid()) return fail("the automation folder belongs to another user");
    if ((st.st_mode & 077) != 0) return fail("others may enter the automation folder");
    return folder;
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

// Writes everything, waiting at most 10 s at a time for a client that does not read.
bool SendAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 10000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

struct Entry {
    IUnknown* p;      // one reference, held for the client
    std::uint32_t remote;  // references the client holds
};

// One client. The socket and its buffer belong to the server's thread; the handle table to
// the user-interface thread.
struct CConn {
    int fd = -1;
    std::vector<std::uint8_t> in;
    std::unordered_map<Handle, Entry> handles;
    std::unordered_map<IUnknown*, Handle> byPtr;
    Handle next = 1;
    bool dead = false;  // its objects were released: later requests do nothing
};

constexpr std::uint32_t kMaxNames = 64;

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

    std::mutex m;
    std::condition_variable cv;
    bool stopping = false;
    std::vector<int> pending;  // sockets handed to Serve
    int listenFd = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::vector<std::shared_ptr<CConn>> conns;  // the server thread's

    // ---- handles (user-interface thread) ----
    Handle Export(CConn& c, IUnknown* p, std::vector<Handle>& added) {
        if (!p) return 0;
        auto it = c.byPtr.find(p);
        if (it != c.byPtr.end()) {
            ++c.handles[it->second].remote;
            added.push_back(it->second);
            return it->second;
        }
        Handle h = c.next++;
        if (h == 0) h = c.next++;
        p->AddRef();
        c.handles[h] = Entry{p, 1};
        c.byPtr[p] = h;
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
        nHandles -= static_cast<long>(handles.size());
        for (auto& [h, e] : handles) e.p->Release();
    }

    // One request on the user-interface thread: the reply (empty for none); close set when the
    // request was malformed.
    std::vector<std::uint8_t> Process(CConn& c, const std::uint8_t* p, std::size_t n, bool& close);
    std::vector<std::uint8_t> Invoke(CConn& c, CWireReader& r);

    // ---- the server thread ----
    void Loop();
    void Wake() {
        const char b = 1;
        if (wake[1] >= 0) (void)!write(wake[1], &b, 1);
    }
    bool RunOnUi(std::function<void()> fn);
    void Add(int fd);
    void Close(const std::shared_ptr<CConn>& c, bool bPost);
    // Handles the frames complete in the buffer; false when the connection must close.
    bool Frames(const std::shared_ptr<CConn>& c);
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
            case kOpInvoke:
                return Invoke(c, r);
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

std::vector<std::uint8_t> CAutomationServer::CState::Invoke(CConn& c, CWireReader& r) {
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
            pDisp->Release();
            if (hr == DISP_E_EXCEPTION && info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        } else {
            hr = E_NOINTERFACE;
        }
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
    try {
        out = reply(hr, true);
    } catch (const CWireError&) {
        // A result the wire cannot carry: what the encoding handed out is taken back.
        for (Handle x : added) Release(c, x, 1);
        added.clear();
        out = reply(DISP_E_BADVARTYPE, false);
    }
    VariantClear(&result);
    AfxClearExcepInfo(&info);
    return out;
}

// ---- the server thread ------------------------------------------------------------------------

bool CAutomationServer::CState::RunOnUi(std::function<void()> fn) {
    auto done = std::make_shared<bool>(false);
    std::shared_ptr<CState> self = shared_from_this();
    const bool posted = poster([self, done, fn = std::move(fn)] {
        fn();
        std::lock_guard<std::mutex> g(self->m);
        *done = true;
        self->cv.notify_all();
    });
    if (!posted) return false;
    std::unique_lock<std::mutex> lk(m);
    cv.wait(lk, [&] { return *done || stopping; });
    return *done;
}

void CAutomationServer::CState::Add(int fd) {
    uid_t uid = 0;
    if (static_cast<int>(conns.size()) >= kMaxConnections || !PeerUid(fd, uid) || uid != allowedUid.load()) {
        close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto c = std::make_shared<CConn>();
    c->fd = fd;
    conns.push_back(c);
    ++nConns;
}

void CAutomationServer::CState::Close(const std::shared_ptr<CConn>& c, bool bPost) {
    if (c->fd < 0) return;
    close(c->fd);
    c->fd = -1;
    c->in.clear();
    c->in.shrink_to_fit();
    --nConns;
    if (!bPost) return;
    // The handles are the user-interface thread's to release. The call holds the state, so it
    // may run after the server is gone.
    std::shared_ptr<CState> self = shared_from_this();
    poster([c, self] {
        self->ReleaseAll(*c);
        if (self->nConns.load() == 0 && self->onAllClosed) self->onAllClosed();
    });
}

bool CAutomationServer::CState::Frames(const std::shared_ptr<CConn>& c) {
    std::size_t pos = 0;
    bool ok = true;
    while (ok && c->in.size() - pos >= 4) {
        const std::uint8_t* p = c->in.data() + pos;
        const std::uint32_t len = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                  (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        if (len == 0 || len > kMaxFrame) return false;
        if (c->in.size() - pos - 4 < len) break;
        const std::uint8_t* frame = p + 4;
        pos += 4 + len;
        std::vector<std::uint8_t> reply;
        if (frame[0] == kOpHello) {
            CWireReader r(frame + 1, len - 1);
            try {
                (void)r.U32();
                r.ExpectEnd();
            } catch (const CWireError&) {
                return false;
            }
            CWireWriter w;
            w.U8(kOpHello | kReplyBit);
            w.U32(kProtocolVersion);
            w.U32(static_cast<std::uint32_t>(getpid()));
            reply = w.Data();
        } else {
            // The request runs on the user-interface thread; what it reads and writes lives as
            // long as the call, also when the server stops before it ran.
            struct Job {
                std::vector<std::uint8_t> bytes, reply;
                bool close = true;
            };
            auto job = std::make_shared<Job>();
            job->bytes.assign(frame, frame + len);
            std::shared_ptr<CConn> conn = c;
            std::shared_ptr<CState> self = shared_from_this();
            if (!RunOnUi([job, conn, self] {
                    job->reply = self->Process(*conn, job->bytes.data(), job->bytes.size(), job->close);
                }))
                return false;
            if (job->close) return false;
            reply = std::move(job->reply);
        }
        if (!reply.empty()) {
            CWireWriter framed;
            framed.Bytes(reply.data(), reply.size());
            if (!SendAll(c->fd, framed.Frame())) return false;
        }
    }
    c->in.erase(c->in.begin(), c->in.begin() + static_cast<std::ptrdiff_t>(pos));
    return ok;
}

void CAutomationServer::CState::Loop() {
    std::vector<std::uint8_t> buf(64 * 1024);
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({wake[0], POLLIN, 0});
        // At the limit, new connections wait in the backlog until one closes.
        const bool bAccept = listenFd >= 0 && static_cast<int>(conns.size()) < kMaxConnections;
        if (bAccept) fds.push_back({listenFd, POLLIN, 0});
        const std::size_t first = fds.size();
        for (auto& c : conns) fds.push_back({c->fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        {
            std::lock_guard<std::mutex> g(m);
            if (stopping) break;
        }
        if (fds[0].revents) {
            char drain[64];
            while (read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        std::vector<int> handed;
        {
            std::lock_guard<std::mutex> g(m);
            handed.swap(pending);
        }
        for (int fd : handed) Add(fd);
        if (bAccept && fds[1].revents) {
            while (static_cast<int>(conns.size()) < kMaxConnections) {
                int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) break;
                Add(fd);
            }
        }
        for (std::size_t i = first; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            auto it = std::find_if(conns.begin(), conns.end(), [&](const auto& c) { return c->fd == fds[i].fd; });
            if (it == conns.end()) continue;
            std::shared_ptr<CConn> c = *it;
            bool alive = true;
            for (int round = 0; round < 16; ++round) {
                ssize_t n = read(c->fd, buf.data(), buf.size());
                if (n > 0) {
                    c->in.insert(c->in.end(), buf.data(), buf.data() + n);
                    if (static_cast<std::size_t>(n) < buf.size()) break;
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                alive = false;  // end of stream or an error
                break;
            }
            if (alive) alive = Frames(c);
            if (!alive) {
                Close(c, true);
                conns.erase(std::remove(conns.begin(), conns.end(), c), conns.end());
            }
        }
    }
}

// ---- CAutomationServer ------------------------------------------------------------------------

CAutomationServer::CAutomationServer(RootProvider root) : m_pState(std::make_shared<CState>()) {
    m_pState->root = std::move(root);
    m_pState->poster = [](std::function<void()> fn) { return AfxPostCallToUiThread(std::move(fn)) != FALSE; };
}

CAutomationServer::~CAutomationServer() { Stop(); }

void CAutomationServer::SetCallPoster(CallPoster poster) { m_pState->poster = std::move(poster); }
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
    s.cv.notify_all();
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
