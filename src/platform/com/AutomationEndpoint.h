// The automation endpoint: how other processes of the same user reach this program's
// automation objects (docs/AUTOMATION_PROTOCOL.md). A CAutomationServer listens on a Unix
// domain socket in the user's runtime folder ($XDG_RUNTIME_DIR/kelvor2/, mode 0700; the socket
// 0600) or serves a socket it inherited from the process that started it, and carries
// IDispatch's GetIDsOfNames and Invoke with their VARIANTs, SAFEARRAYs, objects and exception
// information. A peer of another user id is refused.
//
// Threads: one thread of the server moves the bytes of every connection; each request is
// handed to the user-interface thread's message queue, run there, and its reply sent back. No
// object is touched on any other thread. Objects handed to a client are kept, counted per
// connection, until the client releases them or goes away.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/String.h"
#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"

// The user's automation folder, made when missing (mode 0700) and checked: a folder that is no
// directory of this user, or that others may enter, is refused. It is "kelvor2" in the user's
// runtime folder ($XDG_RUNTIME_DIR, else /run/user/<uid> when that is the user's private
// folder); without one, a folder made with an unguessable name in the temporary folder and
// recorded in the user's settings (HKEY_CURRENT_USER\Software\KELVOR2\Automation, "Folder").
// Empty, with *pError (when given) telling why, when no safe folder can be had.
CString AfxGetAutomationFolder(CString* pError = nullptr);
// Where the running object of a class listens: the automation folder and the braced class id.
CString AfxGetActiveObjectPath(REFCLSID clsid);
// The environment variable that hands a started server its connected socket (a descriptor
// number) and the switch that starts the program for automation.
inline constexpr const char* kAutomationFdVariable = "KV_AUTOMATION_FD";

// The endpoint's limits against careless or hostile clients. A connection is dropped when a
// frame it began does not arrive whole within nFrameTimeoutMs, when it takes no bytes of an
// answer for nSendTimeoutMs, or when it holds no objects and sends nothing for nIdleTimeoutMs.
// The bytes buffered for all connections together (requests read, answers unsent) stay within
// nMaxBufferedBytes: beyond it, no connection is read until some is freed. One connection holds
// at most nMaxHandles objects: an answer that would hand out more fails with an error telling so.
struct CEndpointLimits {
    int nFrameTimeoutMs = 30000;
    int nSendTimeoutMs = 30000;
    int nIdleTimeoutMs = 600000;
    std::size_t nMaxBufferedBytes = std::size_t{256} << 20;
    std::uint32_t nMaxHandles = 1u << 20;
};

class CAutomationServer {
public:
    // The object a client gets first: called on the user-interface thread, returns a new
    // reference (null when there is none).
    using RootProvider = std::function<IDispatch*()>;
    // Runs a call on the user-interface thread without waiting for it; FALSE when there is no
    // user-interface thread to run it. The default posts to the platform's message queue for its
    // main loop (AfxPostCallToMainLoop): a request never runs inside a modal loop. busy (empty
    // unless the client asked to be told) runs instead of the call when the call comes up inside
    // a modal loop: it answers "busy, retry".
    using CallPoster = std::function<bool(std::function<void()> call, std::function<void()> busy)>;
    // Whether nobody sees the program, so that a request must not wait for a person (called on
    // the user-interface thread). The default: there is no visible main window.
    using QuietTest = std::function<bool()>;

    explicit CAutomationServer(RootProvider root);
    // Stops the server (see Stop).
    ~CAutomationServer();
    CAutomationServer(const CAutomationServer&) = delete;
    CAutomationServer& operator=(const CAutomationServer&) = delete;

    // Listens at the path (0600, in a folder the caller made). A socket file left by a process
    // that ended is replaced; FALSE when a live server answers there or the socket cannot be
    // made.
    BOOL Listen(LPCTSTR lpszPath);
    // Serves a connected socket (taken over: closed when the connection ends).
    BOOL Serve(int fd);
    // Sends every answer already handed to the server (the calls that have run), waiting at most
    // the send time-out for clients to take them, then closes every connection (their objects
    // are released on the user-interface thread when it runs; on that thread at once) and the
    // listening socket, and removes the socket file. A member that ends the program therefore
    // reaches its caller with its answer when the program stops the server before it exits.
    void Stop();
    BOOL IsListening() const;
    const CString& GetPath() const { return m_strPath; }

    // Objects the clients hold (all connections together) and open connections.
    long GetHandleCount() const;
    int GetConnectionCount() const;
    // Called on the user-interface thread when the last connection has closed.
    void SetOnAllClosed(std::function<void()> fn);
    // The user id a peer must have (the process's own by default).
    void SetAllowedUid(uid_t uid);
    void SetCallPoster(CallPoster poster);
    // While the test says so, each request runs in a quiet scope (UiHost.h): a message box it
    // would show goes to the Output pane, and the member fails with a dispatch error carrying
    // the message's text (scode E_FAIL, the message's string id as the help context).
    void SetQuietTest(QuietTest test);
    // Before Listen or Serve.
    void SetLimits(const CEndpointLimits& limits);
    // Called on the server's thread each time it wakes, before it takes the answers handed to it
    // (tests hold the thread back with it). Before Listen or Serve.
    void SetWakeHook(std::function<void()> hook);
    // The most bytes the connections held together at one time.
    std::size_t GetPeakBufferedBytes() const;
    // Connections served at once; further ones are closed as they come.
    static constexpr int kMaxConnections = 64;

    struct CState;

private:
    BOOL StartThread();

    std::shared_ptr<CState> m_pState;
    CString m_strPath;
};

// Whether the calling thread is running a request of an endpoint's client right now (a member
// that would end the program defers that until the reply has gone).
BOOL AfxIsInRemoteCall();

// Whether a live server listens at the path (a stale socket file does not count).
BOOL AfxIsEndpointLive(LPCTSTR lpszPath);
