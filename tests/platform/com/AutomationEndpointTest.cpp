// The automation endpoint between processes: a server on a socket of the user's automation
// folder and the proxies of the client side, exercised over a real socket inside one process.
// The test's main thread is the user-interface thread: it pumps its queue while a client
// thread calls.
#include <gtest/gtest.h>

#include <tuple>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Path.h"
#include "platform/com/AutomationEndpoint.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/com/RemoteWire.h"
#include "platform/com/SafeArray.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

extern char** environ;

namespace {

std::atomic<int> g_live{0};
std::atomic<bool> g_offThread{false};
std::thread::id g_uiThread;
// Set while a member runs a loop of its own (a solve's progress loop, a message box); a request
// that runs meanwhile sets g_reentered.
std::atomic<bool> g_inLoop{false};
std::atomic<bool> g_reentered{false};
// The program's main window: a close request ends the program (g_close).
constexpr UINT kMsgClose = WM_APP + 1;
std::function<void()> g_close;
std::atomic<bool> g_quitAsked{false};
HWND g_hMain = nullptr;

class CMainSample : public CWnd {
public:
    afx_msg LRESULT OnClose(WPARAM, LPARAM) {
        if (g_close) g_close();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainSample, CWnd)
    ON_MESSAGE(kMsgClose, &CMainSample::OnClose)
END_MESSAGE_MAP()

// Pumps the UI thread's queue for a while inside a modal loop, as a progress window does.
void PumpInsideLoop(int nMs) {
    g_inLoop = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < end) {
        CModalLoopScope modal;
        AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_inLoop = false;
}

class CRemoteSample : public CCmdTarget {
public:
    CRemoteSample() {
        EnableAutomation();
        ++g_live;
    }
    ~CRemoteSample() override { --g_live; }

    void Check() {
        if (std::this_thread::get_id() != g_uiThread) g_offThread = true;
        if (g_inLoop) g_reentered = true;
    }
    LONG GetValue() {
        Check();
        return m_nValue;
    }
    void SetValue(LONG n) {
        Check();
        m_nValue = n;
    }
    VARIANT Echo(const VARIANT& v) {
        Check();
        VARIANT out;
        VariantInit(&out);
        VariantCopy(&out, &v);
        return out;
    }
    LONG Add(LONG a, LONG b) {
        Check();
        return a + b;
    }
    IDispatch* MakeChild() {
        Check();
        auto* p = new CRemoteSample;
        p->m_nValue = m_nValue + 1;
        return p->GetIDispatch(FALSE);  // the new object's reference goes to the caller
    }
    IDispatch* GetSelf() {
        Check();
        return GetIDispatch(TRUE);
    }
    LONG ValueOf(IDispatch* p) {
        Check();
        auto* other = dynamic_cast<CRemoteSample*>(CCmdTarget::FromIDispatch(p));
        return other ? other->m_nValue : -1;
    }
    void Twice(LONG* p) {
        Check();
        *p *= 2;
    }
    void Fail() { AfxThrowOleDispatchException(7, "The sample failed."); }
    // Replaces whatever the caller's VARIANT held by a text.
    void Describe(VARIANT* p) {
        Check();
        VariantClear(p);
        p->vt = VT_BSTR;
        p->bstrVal = AfxAllocBstr("described");
    }

    // A long operation whose progress loop pumps the queue.
    LONG Solve(LONG nMs) {
        Check();
        PumpInsideLoop(nMs);
        return nMs;
    }
    // A message box: an error, then a question whose default is No.
    LONG Complain(LONG nKind) {
        Check();
        if (nKind == 0) return AfxMessageBox("The project file is damaged.", MB_OK | MB_ICONSTOP);
        return AfxMessageBox("Go on?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    }

    // Ends the program as the application's Quit does: a client in another process gets its
    // answer first, so the close waits for the next message.
    void Quit() {
        Check();
        g_quitAsked = true;
        if (AfxIsInRemoteCall())
            ::PostMessage(g_hMain, kMsgClose, 0, 0);
        else
            ::SendMessage(g_hMain, kMsgClose, 0, 0);
    }

    LONG m_nValue = 1;
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CRemoteSample, CCmdTarget)
    DISP_PROPERTY_EX(CRemoteSample, "Value", GetValue, SetValue, VT_I4)
    DISP_FUNCTION(CRemoteSample, "Echo", Echo, VT_VARIANT, VTS_VARIANT)
    DISP_FUNCTION(CRemoteSample, "Add", Add, VT_I4, VTS_I4 VTS_I4)
    DISP_FUNCTION(CRemoteSample, "MakeChild", MakeChild, VT_DISPATCH, VTS_NONE)
    DISP_PROPERTY_EX(CRemoteSample, "Self", GetSelf, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CRemoteSample, "ValueOf", ValueOf, VT_I4, VTS_DISPATCH)
    DISP_FUNCTION(CRemoteSample, "Twice", Twice, VT_EMPTY, VTS_PI4)
    DISP_FUNCTION(CRemoteSample, "Fail", Fail, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CRemoteSample, "Describe", Describe, VT_EMPTY, VTS_PVARIANT)
    DISP_FUNCTION(CRemoteSample, "Solve", Solve, VT_I4, VTS_I4)
    DISP_FUNCTION(CRemoteSample, "Complain", Complain, VT_I4, VTS_I4)
    DISP_FUNCTION(CRemoteSample, "Quit", Quit, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetUiThread();
        g_uiThread = std::this_thread::get_id();
        g_offThread = false;
        g_reentered = false;
        char tmpl[] = "/tmp/kv-endpoint-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_runtime = tmpl;
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        CString error;
        m_folder = AfxGetAutomationFolder(&error);
        ASSERT_FALSE(m_folder.IsEmpty()) << error.GetString();
        m_path = m_folder + "/test.sock";
        m_root = new CRemoteSample;
        m_server = std::make_unique<CAutomationServer>([this] { return m_root->GetIDispatch(TRUE); });
        ASSERT_TRUE(m_server->Listen(m_path));
    }
    void TearDown() override {
        m_server.reset();
        AfxPumpMessages();
        m_root->ExternalRelease();
        EXPECT_EQ(g_live.load(), 0);
        EXPECT_FALSE(g_offThread.load()) << "a call ran off the user-interface thread";
        EXPECT_FALSE(g_reentered.load()) << "a request ran inside a loop of another";
        std::system(("rm -rf " + m_runtime).c_str());
    }

    // Runs the client on a thread of its own while this (the user-interface) thread pumps.
    void Client(const std::function<void()>& body) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            body();
            done = true;
        });
        while (!done) {
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        t.join();
        AfxPumpMessages();
    }
    // Waits (on a client thread, while the test's thread pumps) until the condition holds.
    static bool PumplessWait(const std::function<bool()>& cond) {
        for (int i = 0; i < 5000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return cond();
    }
    // Pumps until the condition holds (at most 5 s).
    bool PumpUntil(const std::function<bool()>& cond) {
        for (int i = 0; i < 5000 && !cond(); ++i) {
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }

    std::string m_runtime;
    CString m_folder, m_path;
    CRemoteSample* m_root = nullptr;
    std::unique_ptr<CAutomationServer> m_server;
};

TEST_F(EndpointTest, FolderIsPrivateAndSocketOwnerOnly) {
    struct stat st {};
    ASSERT_EQ(stat(m_folder, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(m_path, &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A folder others may enter is refused.
    chmod(m_folder, 0755);
    CString error;
    EXPECT_TRUE(AfxGetAutomationFolder(&error).IsEmpty());
    EXPECT_FALSE(error.IsEmpty());
    chmod(m_folder, 0700);
}

TEST_F(EndpointTest, SecondServerRefusedWhileLiveStaleFileReplaced) {
    CAutomationServer other([] { return static_cast<IDispatch*>(nullptr); });
    EXPECT_FALSE(other.Listen(m_path));
    EXPECT_TRUE(AfxIsEndpointLive(m_path));
    m_server.reset();
    EXPECT_FALSE(AfxIsEndpointLive(m_path));
    // A socket file left behind by a process that ended.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, m_path.GetString());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
    CAutomationServer third([] { return static_cast<IDispatch*>(nullptr); });
    EXPECT_TRUE(third.Listen(m_path));
}

TEST_F(EndpointTest, ValuesTravelBothWays) {
    Client([&] {
        COleDispatchDriver app;
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
        app.AttachDispatch(p);
        pid_t pid = 0;
        EXPECT_TRUE(AfxIsRemoteDispatch(p, &pid));
        EXPECT_EQ(pid, getpid());
        const DISPID echo = app.GetIDOfName("echo");  // names without regard to case
        ASSERT_NE(echo, DISPID_UNKNOWN);
        EXPECT_EQ(app.GetIDOfName("NoSuchMember"), DISPID_UNKNOWN);

        struct Case {
            const char* what;
            COleVariant v;
        };
        COleVariant date;
        date.vt = VT_DATE;
        date.date = 45123.25;
        COleVariant err;
        err.vt = VT_ERROR;
        err.scode = DISP_E_PARAMNOTFOUND;
        COleVariant cy;
        cy.vt = VT_CY;
        cy.cyVal.int64 = -123456789;
        const Case cases[] = {
            {"long", COleVariant(static_cast<LONG>(-7))},
            {"double", COleVariant(3.25)},
            {"text with non-ASCII", COleVariant("Größe ✓")},
            {"empty text", COleVariant("")},
            {"boolean", COleVariant(static_cast<short>(VARIANT_TRUE), VT_BOOL)},
            {"date", date},
            {"error", err},
            {"currency", cy},
        };
        for (const Case& c : cases) {
            COleVariant out;
            app.InvokeHelper(echo, DISPATCH_METHOD, VT_VARIANT, &out, VTS_VARIANT, c.v);
            EXPECT_EQ(out.vt, c.v.vt) << c.what;
            if (c.v.vt == VT_BSTR)
                EXPECT_EQ(BstrToString(out.bstrVal), BstrToString(c.v.bstrVal)) << c.what;
            else
                EXPECT_EQ(std::memcmp(&out.llVal, &c.v.llVal, 8), 0) << c.what;
        }

        // A 2 x 3 array of VARIANTs with lower bounds 1 and -1, holding strings and numbers.
        SAFEARRAYBOUND b[2] = {{2, 1}, {3, -1}};
        SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, b);
        for (LONG i = 1; i <= 2; ++i)
            for (LONG j = -1; j <= 1; ++j) {
                LONG idx[2] = {i, j};
                COleVariant e = (i + j) % 2 ? COleVariant(static_cast<double>(i * 10 + j)) : COleVariant("s");
                SafeArrayPutElement(psa, idx, &e);
            }
        COleVariant arr;
        arr.vt = VT_ARRAY | VT_VARIANT;
        arr.parray = psa;
        COleVariant out;
        app.InvokeHelper(echo, DISPATCH_METHOD, VT_VARIANT, &out, VTS_VARIANT, arr);
        ASSERT_EQ(out.vt, VT_ARRAY | VT_VARIANT);
        LONG lo = 0, hi = 0;
        SafeArrayGetLBound(out.parray, 2, &lo);
        SafeArrayGetUBound(out.parray, 2, &hi);
        EXPECT_EQ(lo, -1);
        EXPECT_EQ(hi, 1);
        LONG idx[2] = {2, 1};
        COleVariant e;
        SafeArrayGetElement(out.parray, idx, &e);
        EXPECT_EQ(e.vt, VT_R8);
        EXPECT_EQ(e.dblVal, 21.0);
        idx[1] = 0;
        COleVariant s;
        SafeArrayGetElement(out.parray, idx, &s);
        EXPECT_EQ(BstrToString(s.bstrVal), "s");

        // Properties, a put with its named argument, by-reference arguments.
        app.SetProperty(app.GetIDOfName("Value"), VT_I4, 41L);
        LONG value = 0;
        app.GetProperty(app.GetIDOfName("Value"), VT_I4, &value);
        EXPECT_EQ(value, 41);
        LONG twice = 21;
        app.InvokeHelper(app.GetIDOfName("Twice"), DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr), VTS_PI4,
                         &twice);
        EXPECT_EQ(twice, 42);
        // A by-reference VARIANT whose type the member changes.
        COleVariant described(3.5);
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BYREF | VT_VARIANT;
        ref.pvarVal = &described;
        app.InvokeHelper(app.GetIDOfName("Describe"), DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr),
                         VTS_VARIANT, &ref);
        ASSERT_EQ(described.vt, VT_BSTR);
        EXPECT_EQ(BstrToString(described.bstrVal), "described");
    });
}

TEST_F(EndpointTest, FailuresArriveAsTheServerMadeThem) {
    Client([&] {
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
        COleDispatchDriver app(p);
        try {
            app.InvokeHelper(app.GetIDOfName("Fail"), DISPATCH_METHOD, VT_EMPTY, static_cast<void*>(nullptr), nullptr);
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException& e) {
            EXPECT_EQ(e.m_wCode, 7);
            EXPECT_EQ(e.m_strDescription, "The sample failed.");
        }
        // A text where a number is needed: the server's code and the argument's position.
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        args[1].vt = VT_I4;
        args[1].lVal = 1;
        args[0].vt = VT_BSTR;
        args[0].bstrVal = AfxAllocBstr("not a number");
        DISPPARAMS dp{args, nullptr, 2, 0};
        UINT argErr = 99;
        EXCEPINFO info{};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(p->Invoke(app.GetIDOfName("Add"), IID_NULL, 0, DISPATCH_METHOD, &dp, &result, &info, &argErr),
                  DISP_E_TYPEMISMATCH);
        EXPECT_EQ(argErr, 0u);
        VariantClear(&args[0]);
        // Too many arguments: the count's code, with a text that names the member.
        for (const auto& [member, given, text] :
             {std::tuple{"Fail", 1u, "Fail takes no argument; 1 was given."},
              std::tuple{"Add", 3u, "Add takes at most 2 arguments; 3 were given."}}) {
            VARIANT three[3];
            for (VARIANT& v : three) {
                VariantInit(&v);
                v.vt = VT_I4;
                v.lVal = 1;
            }
            DISPPARAMS many{three, nullptr, given, 0};
            EXCEPINFO count{};
            EXPECT_EQ(p->Invoke(app.GetIDOfName(member), IID_NULL, 0, DISPATCH_METHOD, &many, &result, &count, &argErr),
                      DISP_E_EXCEPTION) << member;
            EXPECT_EQ(count.scode, DISP_E_BADPARAMCOUNT) << member;
            EXPECT_EQ(CString(count.bstrDescription), CString(text)) << member;
            AfxClearExcepInfo(&count);
        }
        // An object of this process cannot travel.
        auto* local = new CRemoteSample;
        try {
            app.InvokeHelper(app.GetIDOfName("ValueOf"), DISPATCH_METHOD, VT_I4, &argErr, VTS_DISPATCH,
                             local->GetIDispatch(FALSE));
            ADD_FAILURE() << "no exception";
        } catch (COleException& e) {
            EXPECT_EQ(e.m_sc, DISP_E_TYPEMISMATCH);
        }
        local->ExternalRelease();
    });
}

TEST_F(EndpointTest, ObjectsAreCountedAndReleased) {
    Client([&] {
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
        COleDispatchDriver app(p);
        IDispatch* child = nullptr;
        app.InvokeHelper(app.GetIDOfName("MakeChild"), DISPATCH_METHOD, VT_DISPATCH, &child, nullptr);
        ASSERT_NE(child, nullptr);
        COleDispatchDriver c(child);
        LONG v = 0;
        c.GetProperty(c.GetIDOfName("Value"), VT_I4, &v);
        EXPECT_EQ(v, 2);
        // A server object passed back as an argument is the object itself.
        LONG seen = 0;
        app.InvokeHelper(app.GetIDOfName("ValueOf"), DISPATCH_METHOD, VT_I4, &seen, VTS_DISPATCH, child);
        EXPECT_EQ(seen, 2);
        // The same object twice is one proxy.
        IDispatch* self1 = nullptr;
        IDispatch* self2 = nullptr;
        app.GetProperty(app.GetIDOfName("Self"), VT_DISPATCH, &self1);
        app.GetProperty(app.GetIDOfName("Self"), VT_DISPATCH, &self2);
        EXPECT_EQ(self1, self2);
        EXPECT_EQ(m_server->GetHandleCount(), 2);  // the root (self) and the child
        self1->Release();
        self2->Release();
        c.ReleaseDispatch();
    });
    EXPECT_TRUE(PumpUntil([&] { return m_server->GetConnectionCount() == 0 && m_server->GetHandleCount() == 0; }));
    EXPECT_EQ(g_live.load(), 1);  // the child is gone, the root stays
}

TEST_F(EndpointTest, DisconnectReleasesEverything) {
    std::atomic<int> closedCalls{0};
    m_server->SetOnAllClosed([&] { ++closedCalls; });
    Client([&] {
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        m_server->Serve(sv[1]);
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationSocket(sv[0], &p), S_OK);
        COleDispatchDriver app(p);
        std::vector<IDispatch*> children;
        for (int i = 0; i < 3; ++i) {
            IDispatch* child = nullptr;
            app.InvokeHelper(app.GetIDOfName("MakeChild"), DISPATCH_METHOD, VT_DISPATCH, &child, nullptr);
            children.push_back(child);
        }
        EXPECT_EQ(m_server->GetHandleCount(), 4);
        // The client's process "dies": its socket closes under it, with its objects unreleased.
        shutdown(sv[0], SHUT_RDWR);
        EXPECT_TRUE(PumplessWait([&] { return m_server->GetHandleCount() == 0; }));
        // What the client releases afterwards goes nowhere.
        for (IDispatch* child : children) child->Release();
    });
    EXPECT_TRUE(PumpUntil([&] { return m_server->GetHandleCount() == 0 && closedCalls.load() == 1; }));
    EXPECT_EQ(g_live.load(), 1);
}

TEST_F(EndpointTest, AnotherUserIsRefused) {
    m_server->SetAllowedUid(getuid() + 1);
    Client([&] {
        IDispatch* p = nullptr;
        EXPECT_EQ(AfxConnectAutomationEndpoint(m_path, &p), RPC_E_SERVER_UNAVAILABLE);
        EXPECT_EQ(p, nullptr);
    });
    EXPECT_EQ(m_server->GetHandleCount(), 0);
}

// A member that ends the program answers its client, also when the server's thread is held back
// until the program has stopped the endpoint on its way out (as a loaded machine does): the stop
// sends the answers handed to it. For the running program's endpoint and a served connection.
TEST_F(EndpointTest, QuitIsAnsweredWhenTheProgramStopsTheEndpointFirst) {
    CMainSample main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    g_hMain = main.m_hWnd;
    for (const bool bServed : {false, true}) {
        SCOPED_TRACE(bServed ? "served connection" : "listening endpoint");
        m_server.reset();
        std::atomic<bool> stopAsked{false};
        g_quitAsked = false;
        m_server = std::make_unique<CAutomationServer>([this] { return m_root->GetIDispatch(TRUE); });
        // Once Quit has run, the server's thread waits until the close has asked the endpoint
        // to stop, and a while longer.
        m_server->SetWakeHook([&] {
            if (!g_quitAsked) return;
            for (int i = 0; i < 5000 && !stopAsked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
        g_close = [&] {
            stopAsked = true;
            m_server->Stop();
        };
        int sv[2] = {-1, -1};
        if (bServed) {
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
            ASSERT_TRUE(m_server->Serve(sv[1]));
        } else {
            ASSERT_TRUE(m_server->Listen(m_path));
        }
        HRESULT hr = E_UNEXPECTED;
        Client([&] {
            IDispatch* p = nullptr;
            ASSERT_EQ(bServed ? AfxConnectAutomationSocket(sv[0], &p) : AfxConnectAutomationEndpoint(m_path, &p), S_OK);
            COleDispatchDriver app(p);
            const DISPID quit = app.GetIDOfName("Quit");
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            EXCEPINFO info{};
            hr = p->Invoke(quit, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &info, nullptr);
        });
        EXPECT_EQ(hr, S_OK) << "the answer to Quit was lost";
        EXPECT_TRUE(stopAsked.load());
        EXPECT_FALSE(m_server->IsListening());
        EXPECT_EQ(m_server->GetConnectionCount(), 0);
        g_close = nullptr;
    }
    g_quitAsked = false;
    main.DestroyWindow();
    g_hMain = nullptr;
}

// Raw connections: garbage, oversized frames, frames cut off, requests whose client vanishes
// before the reply. The server keeps answering and holds nothing for them afterwards.
TEST_F(EndpointTest, GarbageAndVanishingClientsLeaveNothing) {
    using namespace kvremote;
    auto rawConnect = [&]() {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, m_path.GetString());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    };
    auto frame = [](const CWireWriter& w) { return w.Frame(); };
    Client([&] {
        std::mt19937 rng(25);
        for (int i = 0; i < 1000; ++i) {
            int fd = rawConnect();
            ASSERT_GE(fd, 0) << "connection " << i;
            std::vector<std::uint8_t> bytes;
            switch (i % 6) {
                case 0: {  // random bytes
                    bytes.resize(1 + rng() % 200);
                    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
                    break;
                }
                case 1:  // a length far above the limit
                    bytes = {0xFF, 0xFF, 0xFF, 0x7F, kOpGetRoot};
                    break;
                case 2: {  // root taken, then gone without reading the reply
                    CWireWriter w;
                    w.U8(kOpGetRoot);
                    bytes = frame(w);
                    break;
                }
                case 3: {  // an object made, then a frame cut off in the middle
                    CWireWriter root;
                    root.U8(kOpGetRoot);
                    bytes = frame(root);
                    CWireWriter w;
                    w.U8(kOpInvoke);
                    w.U32(1);
                    w.I32(4);  // MakeChild
                    w.U16(DISPATCH_METHOD);
                    w.U32(0);
                    w.U32(0);
                    w.U8(1);
                    auto call = frame(w);
                    bytes.insert(bytes.end(), call.begin(), call.end());
                    bytes.insert(bytes.end(), call.begin(), call.begin() + 7);
                    break;
                }
                case 4: {  // an invoke naming a handle never given, and a bad release
                    CWireWriter w;
                    w.U8(kOpInvoke);
                    w.U32(77);
                    w.I32(1);
                    w.U16(DISPATCH_PROPERTYGET);
                    w.U32(0);
                    w.U32(0);
                    w.U8(1);
                    bytes = frame(w);
                    CWireWriter rel;
                    rel.U8(kOpRelease);
                    rel.U32(77);
                    rel.U32(1);
                    auto r = frame(rel);
                    bytes.insert(bytes.end(), r.begin(), r.end());
                    break;
                }
                default: {  // an array claiming more elements than the frame holds
                    CWireWriter root;
                    root.U8(kOpGetRoot);
                    bytes = frame(root);
                    CWireWriter w;
                    w.U8(kOpInvoke);
                    w.U32(1);
                    w.I32(2);  // Echo
                    w.U16(DISPATCH_METHOD);
                    w.U32(1);
                    w.U16(VT_ARRAY | VT_R8);
                    w.U16(1);
                    w.U32(0x40000000);
                    w.I32(0);
                    w.U32(0);
                    w.U8(1);
                    auto call = frame(w);
                    bytes.insert(bytes.end(), call.begin(), call.end());
                    break;
                }
            }
            (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            close(fd);
        }
        // Still answering.
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
        COleDispatchDriver app(p);
        LONG sum = 0;
        app.InvokeHelper(app.GetIDOfName("Add"), DISPATCH_METHOD, VT_I4, &sum, VTS_I4 VTS_I4, 2, 3);
        EXPECT_EQ(sum, 5);
    });
    EXPECT_TRUE(PumpUntil([&] { return m_server->GetConnectionCount() == 0 && m_server->GetHandleCount() == 0; }))
        << m_server->GetConnectionCount() << " connections, " << m_server->GetHandleCount() << " handles";
    EXPECT_EQ(g_live.load(), 1);
}

namespace hostile {

int RawConnect(const CString& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.GetString());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Sends what the socket takes now.
void SendSome(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace hostile

// Clients that send half frames, clients that never read their answers: the endpoint drops
// them in time, stays within its memory limit, and a reading client gets every answer while
// the user-interface thread goes on handling its messages.
TEST_F(EndpointTest, HostileClientsStallNobody) {
    using namespace kvremote;
    CEndpointLimits limits;
    limits.nFrameTimeoutMs = 1000;
    limits.nSendTimeoutMs = 1000;
    limits.nIdleTimeoutMs = 1000;
    limits.nMaxBufferedBytes = 8u << 20;
    CAutomationServer server([this] { return m_root->GetIDispatch(TRUE); });
    server.SetLimits(limits);
    const CString path = m_folder + "/hostile.sock";
    ASSERT_TRUE(server.Listen(path));

    // 64 connections, each beginning a frame of 64 MiB and sending 1 MiB of it, never reading.
    std::vector<int> halves;
    std::vector<std::uint8_t> half(1u << 20, 0xAB);
    const std::uint32_t claimed = kMaxFrame;
    std::memcpy(half.data(), &claimed, 4);
    for (int i = 0; i < CAutomationServer::kMaxConnections; ++i) {
        const int fd = hostile::RawConnect(path);
        ASSERT_GE(fd, 0) << i;
        halves.push_back(fd);
    }
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop) {
            for (int fd : halves) hostile::SendSome(fd, half);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // The user-interface thread's messages: a probe posted every 10 ms must be handled soon.
    std::atomic<long long> worstMs{0};
    std::thread probe([&] {
        while (!stop) {
            auto ran = std::make_shared<std::atomic<bool>>(false);
            const auto posted = std::chrono::steady_clock::now();
            if (AfxPostCallToUiThread([ran] { *ran = true; })) {
                while (!*ran && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const long long ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - posted).count();
                if (*ran && ms > worstMs) worstMs = ms;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    Client([&] {
        // One client that asks for big answers and never reads them.
        std::thread sloth([&] {
            int fd = -1;
            for (int i = 0; i < 200 && fd < 0; ++i) fd = hostile::RawConnect(path);
            ASSERT_GE(fd, 0);
            CWireWriter root;
            root.U8(kOpGetRoot);
            hostile::SendSome(fd, root.Frame());
            for (int i = 0; i < 20; ++i) {
                CWireWriter w;
                w.U8(kOpInvoke);
                w.U32(1);
                w.I32(2);  // Echo of a text of 1 MiB
                w.U16(DISPATCH_METHOD);
                w.U32(1);
                w.U16(VT_BSTR);
                w.U32(1u << 20);
                for (std::uint32_t k = 0; k < (1u << 20); ++k) w.U8('x');
                w.U32(0);
                w.U8(1);
                hostile::SendSome(fd, w.Frame());
            }
            std::this_thread::sleep_for(std::chrono::seconds(4));
            close(fd);
        });
        // The reading client: a solve and small calls, every answer in time.
        const auto start = std::chrono::steady_clock::now();
        IDispatch* p = nullptr;
        HRESULT hr = E_FAIL;
        for (int i = 0; i < 100 && FAILED(hr); ++i) {
            hr = AfxConnectAutomationEndpoint(path, &p);
            if (FAILED(hr)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(hr, S_OK);
        COleDispatchDriver app(p);
        LONG n = 0;
        app.InvokeHelper(app.GetIDOfName("Solve"), DISPATCH_METHOD, VT_I4, &n, VTS_I4, 300);
        EXPECT_EQ(n, 300);
        for (LONG i = 0; i < 20; ++i) {
            app.InvokeHelper(app.GetIDOfName("Add"), DISPATCH_METHOD, VT_I4, &n, VTS_I4 VTS_I4, i, 1);
            EXPECT_EQ(n, i + 1);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        sloth.join();
    });
    stop = true;
    flood.join();
    probe.join();
    for (int fd : halves) close(fd);
    std::printf("hostile clients: peak buffered %zu bytes (limit %zu), slowest UI message %lld ms\n",
                server.GetPeakBufferedBytes(), limits.nMaxBufferedBytes, worstMs.load());
    EXPECT_LE(server.GetPeakBufferedBytes(), limits.nMaxBufferedBytes + (4u << 20));
    EXPECT_LT(worstMs.load(), 1000) << "the user-interface thread stalled";
    EXPECT_TRUE(PumpUntil([&] { return server.GetConnectionCount() == 0 && server.GetHandleCount() == 0; }))
        << server.GetConnectionCount() << " connections, " << server.GetHandleCount() << " handles";
}

// Requests that arrive while a message box or a solve's progress loop runs wait for the main
// loop: none runs inside them.
TEST_F(EndpointTest, RequestsWaitForTheMainLoop) {
    class CPumpingHost : public CUiHost {
    public:
        void RunModalLoop(CWnd* pWnd) override { pWnd->EndModalLoop(IDCANCEL); }
        int MessageBox(CWnd*, const CString&, const CString&, UINT) override {
            PumpInsideLoop(300);
            return IDOK;
        }
        INT_PTR FileDialog(CFileDialogRequest&) override { return IDCANCEL; }
        BOOL BrowseForFolder(CFolderRequest&) override { return FALSE; }
        BOOL ChooseColor(CWnd*, COLORREF&, DWORD) override { return FALSE; }
        BOOL ChooseFont(CWnd*, LOGFONT&, COLORREF&, DWORD) override { return FALSE; }
        UINT TrackPopupMenu(CMenu*, UINT, int, int, CWnd*) override { return 0; }
        BOOL SetClipboardText(const CString&) override { return FALSE; }
        BOOL GetClipboardText(CString&) override { return FALSE; }
    } host;
    CUiHost* pOld = AfxSetUiHost(&host);
    m_server->SetQuietTest([] { return false; });  // a person sees the program: boxes are shown
    Client([&] {
        auto connect = [&] {
            IDispatch* p = nullptr;
            EXPECT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
            return p;
        };
        COleDispatchDriver first(connect()), second(connect());
        for (const char* member : {"Solve", "Complain"}) {
            std::thread busy([&] {
                LONG n = 0;
                first.InvokeHelper(first.GetIDOfName(member), DISPATCH_METHOD, VT_I4, &n, VTS_I4,
                                   std::string(member) == "Solve" ? 300 : 0);
            });
            PumplessWait([] { return g_inLoop.load(); });
            LONG sum = 0;
            second.InvokeHelper(second.GetIDOfName("Add"), DISPATCH_METHOD, VT_I4, &sum, VTS_I4 VTS_I4, 2, 3);
            EXPECT_EQ(sum, 5);
            busy.join();
        }
    });
    AfxSetUiHost(pOld);
    EXPECT_EQ(AfxGetWaitingMainLoopCalls(), 0);
}

// A client that asked in its Hello to be told "busy, retry" gets that answer at once while a
// solve's progress loop runs, and its proxy reports it (no retry time) or sends the call again
// until the loop has ended; a client that did not ask keeps waiting in the queue. Outside
// modal loops the asking client is served as any other.
TEST_F(EndpointTest, BusyAnswersOnlyForClientsThatAskForThem) {
    struct RestoreBusyRetry {
        ~RestoreBusyRetry() { AfxSetAutomationBusyRetry(-1); }
    } restore;
    Client([&] {
        auto connect = [&] {
            IDispatch* p = nullptr;
            EXPECT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
            return p;
        };
        AfxSetAutomationBusyRetry(-1);
        COleDispatchDriver solver(connect()), waiting(connect());
        AfxSetAutomationBusyRetry(0);
        COleDispatchDriver asking(connect());
        const DISPID add = asking.GetIDOfName("Add");
        const DISPID waitingAdd = waiting.GetIDOfName("Add");
        auto sum = [](COleDispatchDriver& d, DISPID id) {
            LONG n = 0;
            d.InvokeHelper(id, DISPATCH_METHOD, VT_I4, &n, VTS_I4 VTS_I4, 2, 3);
            return n;
        };

        std::thread solve([&] {
            LONG n = 0;
            solver.InvokeHelper(solver.GetIDOfName("Solve"), DISPATCH_METHOD, VT_I4, &n, VTS_I4, 1500);
        });
        ASSERT_TRUE(PumplessWait([] { return g_inLoop.load(); }));
        // Told at once: the member named, the loop still running.
        try {
            sum(asking, add);
            ADD_FAILURE() << "a busy program ran the call";
        } catch (COleDispatchException& e) {
            EXPECT_EQ(e.m_scError, RPC_E_CALL_REJECTED);
            EXPECT_NE(e.m_strDescription.Find("Add"), -1) << e.m_strDescription.GetString();
        }
        EXPECT_TRUE(g_inLoop.load()) << "the busy answer waited for the loop";
        std::u16string value = u"Value";
        LPOLESTR name = value.data();
        DISPID id = 0;
        EXPECT_EQ(asking.m_lpDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id),
                  RPC_E_CALL_REJECTED);
        // With time to retry, the call is sent again until the loop has ended; the client that
        // did not ask waits in the queue as before.
        AfxSetAutomationBusyRetry(30000);
        LONG waited = 0;
        std::thread queued([&] { waited = sum(waiting, waitingAdd); });
        EXPECT_EQ(sum(asking, add), 5);
        EXPECT_FALSE(g_inLoop.load());
        queued.join();
        EXPECT_EQ(waited, 5);
        solve.join();
        // Outside a loop nothing is busy.
        AfxSetAutomationBusyRetry(0);
        EXPECT_EQ(sum(asking, add), 5);
    });
    EXPECT_EQ(AfxGetWaitingMainLoopCalls(), 0);
}

// A Hello names the options the server grants; one without options gets the first reply form.
TEST_F(EndpointTest, HelloGrantsTheOptionsItKnows) {
    using namespace kvremote;
    Client([&] {
        for (const bool bOptions : {false, true}) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strcpy(addr.sun_path, m_path.GetString());
            ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            CWireWriter w;
            w.U8(kOpHello);
            w.U32(kProtocolVersion);
            if (bOptions) w.U32(0xFFFFFFFFu);
            const auto bytes = w.Frame();
            ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
            std::uint8_t reply[64];
            std::size_t got = 0;
            const std::size_t want = bOptions ? 4 + 13 : 4 + 9;
            while (got < want) {
                const ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            close(fd);
            ASSERT_EQ(got, want) << (bOptions ? "with options" : "without options");
            CWireReader r(reply + 5, got - 5);
            EXPECT_EQ(reply[4], kOpHello | kReplyBit);
            EXPECT_EQ(r.U32(), kProtocolVersion);
            EXPECT_EQ(r.U32(), static_cast<std::uint32_t>(getpid()));
            if (bOptions) EXPECT_EQ(r.U32(), kHelloKnownOptions);
        }
    });
}

// While nobody sees the program, a message box of a request is not shown: an error fails the
// member with its text, a question takes its default answer; the texts go to the quiet output.
TEST_F(EndpointTest, QuietRequestsShowNoBoxes) {
    static std::vector<std::string> said;
    said.clear();
    QuietOutput pOld = AfxSetQuietOutput([](const CString& s) { said.push_back(s.str()); });
    Client([&] {
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
        COleDispatchDriver app(p);
        LONG n = 0;
        try {
            app.InvokeHelper(app.GetIDOfName("Complain"), DISPATCH_METHOD, VT_I4, &n, VTS_I4, 0);
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException& e) {
            EXPECT_EQ(e.m_strDescription, "The project file is damaged.");
        }
        app.InvokeHelper(app.GetIDOfName("Complain"), DISPATCH_METHOD, VT_I4, &n, VTS_I4, 1);
        EXPECT_EQ(n, IDNO);
    });
    AfxSetQuietOutput(pOld);
    EXPECT_EQ(said, (std::vector<std::string>{"The project file is damaged.", "Go on?"}));
}

// Programs started while the endpoint serves (add-ins, macro programs) inherit none of its
// descriptors: neither the listening socket nor a connection, nor one handed over to serve.
TEST_F(EndpointTest, StartedProgramsInheritNoDescriptor) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    fcntl(sv[1], F_SETFD, 0);  // inheritable, as a starting process hands it over
    ASSERT_TRUE(m_server->Serve(sv[1]));
    ASSERT_TRUE(PumpUntil([&] { return m_server->GetConnectionCount() == 1; }));
    std::string listing;
    Client([&] {
        IDispatch* p = nullptr;
        ASSERT_EQ(AfxConnectAutomationEndpoint(m_path, &p), S_OK);
        ASSERT_TRUE(PumplessWait([&] { return m_server->GetConnectionCount() == 2; }));
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const char* argv[] = {"/bin/sh", "-c", "for f in /proc/$$/fd/*; do readlink \"$f\"; done", nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) listing.append(buf, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        p->Release();
    });
    close(sv[0]);
    EXPECT_FALSE(listing.empty());
    EXPECT_EQ(listing.find("socket:"), std::string::npos) << listing;
}

// Without a runtime folder the automation folder is one of the user's own, with a name nobody
// can take first, recorded for the user; a recorded folder that fails the check is replaced, and
// a folder that cannot be made is said so.
TEST(AutomationFolder, WithoutARuntimeFolderAPrivateFolderIsMadeAndRecorded) {
    CString system;
    system.Format("/run/user/%u", static_cast<unsigned>(geteuid()));
    struct stat st {};
    if (stat(system, &st) == 0) GTEST_SKIP() << "the user has a system runtime folder";
    char tmpl[] = "/tmp/kv-folder-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    const std::string tmp = root + "/tmp";
    mkdir(tmp.c_str(), 0777);
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = oldRuntime ? oldRuntime : "";
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);

    // The old guessable name taken by someone else changes nothing.
    CString squatted;
    squatted.Format("%s/kelvor2-%u", tmp.c_str(), static_cast<unsigned>(geteuid()));
    std::fclose(std::fopen(squatted, "w"));
    CString error;
    const CString first = AfxGetAutomationFolder(&error);
    ASSERT_FALSE(first.IsEmpty()) << error.GetString();
    EXPECT_EQ(first.Find(squatted + "-"), 0) << first.GetString();
    ASSERT_EQ(stat(first, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(AfxGetAutomationFolder(), first);  // recorded: every program finds the same
    chmod(first, 0755);
    const CString second = AfxGetAutomationFolder();
    EXPECT_FALSE(second.IsEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(AfxGetAutomationFolder(), second);
    // Nowhere to make one.
    chmod(second, 0755);
    setenv("TMPDIR", (root + "/missing").c_str(), 1);
    error.Empty();
    EXPECT_TRUE(AfxGetAutomationFolder(&error).IsEmpty());
    EXPECT_NE(error.Find("no private automation folder"), -1) << error.GetString();

    auto restore = [](const char* name, const std::string& value, bool bHad) {
        if (bHad)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    };
    restore("XDG_RUNTIME_DIR", savedRuntime, oldRuntime != nullptr);
    restore("TMPDIR", savedTmp, oldTmp != nullptr);
    restore("XDG_CONFIG_HOME", savedConfig, oldConfig != nullptr);
    std::system(("rm -rf " + root).c_str());
}

// The reader refuses what the frame cannot hold before it allocates.
TEST(RemoteWire, ReaderRefusesDamagedValues) {
    using namespace kvremote;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated string", {VT_BSTR, 0, 10, 0, 0, 0, 'a', 0}},
        {"odd string length", {VT_BSTR, 0, 3, 0, 0, 0, 'a', 0, 'b'}},
        {"unknown type", {0x48, 0}},
        {"array too large", {VT_R8, 0x20, 1, 0, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0}},
        {"by-reference out of place", {VT_I4, 0x40, 1, 0, 0, 0}},
        {"object without handles", {VT_DISPATCH, 0, 5, 0, 0, 0}},
        // An empty array whose other bound would end past the largest index.
        {"bounds past the index range",
         {VT_I4, 0x20, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0xA3, 0xA3, 0, 0xFF, 0xFB, 0}},
    };
    for (const Case& c : cases) {
        CWireReader r(c.bytes.data(), c.bytes.size());
        EXPECT_THROW((void)r.Variant(), CWireError) << c.what;
    }
    // Arrays nested deeper than the limit.
    CWireWriter w;
    for (int i = 0; i <= kMaxDepth + 1; ++i) {
        w.U16(VT_ARRAY | VT_VARIANT);
        w.U16(1);
        w.U32(1);
        w.I32(0);
    }
    w.U16(VT_EMPTY);
    CWireReader r(w.Data().data(), w.Data().size());
    EXPECT_THROW((void)r.Variant(), CWireError);
}

// An array with an empty dimension holds nothing, however large its other dimensions are, and
// reads back from what the writer makes of it.
TEST(RemoteWire, EmptyArraysOfManyDimensionsTravel) {
    using namespace kvremote;
    CWireWriter w;
    w.U16(VT_ARRAY | VT_I8);
    w.U16(3);
    for (const std::uint32_t n : {112u, 0u, 70000u}) {
        w.U32(n);
        w.I32(-5);
    }
    CWireReader r(w.Data().data(), w.Data().size());
    VARIANT v = r.Variant();
    CWireWriter again;
    again.Variant(v);
    EXPECT_EQ(again.Data(), w.Data());
    CWireReader r2(again.Data().data(), again.Data().size());
    VARIANT v2 = r2.Variant();
    VariantClear(&v);
    VariantClear(&v2);
}

}  // namespace

namespace {

// A started program that the caller ends: one that never answers and ignores SIGTERM is killed
// and reaped; one that ends by itself is only reaped.
TEST(StartedServer, TheCallerEndsAndReapsItsChild) {
    char dir[] = "/tmp/kv-started-server-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string stubborn = std::string(dir) + "/stubborn";
    const std::string quitter = std::string(dir) + "/quitter";
    {
        // The connection is closed at once (the start fails) and the program stays.
        FILE* f = std::fopen(stubborn.c_str(), "w");
        std::fputs("#!/bin/sh\nexec 3>&-\ntrap '' TERM\nexec sleep 30\n", f);
        std::fclose(f);
        f = std::fopen(quitter.c_str(), "w");
        std::fputs("#!/bin/sh\nexit 0\n", f);
        std::fclose(f);
    }
    chmod(stubborn.c_str(), 0700);
    chmod(quitter.c_str(), 0700);
    for (const auto& [program, endsItself] : {std::pair{stubborn, false}, std::pair{quitter, true}}) {
        IDispatch* root = nullptr;
        pid_t pid = 0;
        EXPECT_TRUE(FAILED(AfxStartAutomationServer(program.c_str(), &root, &pid, TRUE))) << program;
        EXPECT_EQ(root, nullptr);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(AfxEndAutomationServer(pid, 200), endsItself ? TRUE : FALSE) << program;
        EXPECT_NE(kill(pid, 0), 0) << program;  // reaped: the id is free
        EXPECT_EQ(errno, ESRCH);
    }
    std::remove(stubborn.c_str());
    std::remove(quitter.c_str());
    rmdir(dir);
}

}  // namespace
