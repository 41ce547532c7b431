// The client side of the automation endpoint (AutomationEndpoint.h): objects of another
// process reached through IDispatch proxies. A proxy forwards GetIDsOfNames and Invoke over its
// connection, so a late-bound caller (COleDispatchDriver, CDispatch) drives a remote object
// exactly as a local one: results, by-reference arguments and exception information come back,
// and a failure of the connection is RPC_E_DISCONNECTED. Objects the server returns arrive as
// proxies of the same connection; an object of this process cannot be passed to the server
// (DISP_E_TYPEMISMATCH for that argument). Releasing a proxy's last reference tells the server;
// dropping every proxy of a connection closes it.
//
// Calls on one connection run one at a time (any thread may call; they wait for each other).
// A call that gets no answer within the call time-out fails with DISP_E_EXCEPTION (scode
// RPC_E_TIMEOUT, the description naming the member) and its connection is closed, since its
// answer may still come; reaching a server (the greeting and the root object) has a time-out of
// its own. A server busy in a modal loop holds a call until the loop has ended, unless the
// connection asked to be told (AfxSetAutomationBusyRetry).
#pragma once

#include <sys/types.h>

#include "platform/base/String.h"
#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"

// The time-outs of the proxies in milliseconds (a value of 0 or less keeps the one set): for
// reaching a server (30 s by default) and for each call (an hour by default: a solve can take
// long).
void AfxSetAutomationTimeouts(int nConnectMs, int nCallMs);
int AfxGetAutomationConnectTimeout();
int AfxGetAutomationCallTimeout();

// "Busy, retry": with nRetryMs of 0 or more, connections made from then on ask the server to
// answer a call at once with "busy, retry" while it runs a modal loop (a dialog, a message box,
// the progress loop of a solve) instead of holding the call until that loop has ended. A proxy
// sends a call so answered again (after 50 ms, the pause doubling up to 1 s) until nRetryMs have
// passed since the first busy answer, then reports it: RPC_E_CALL_REJECTED (for Invoke
// DISP_E_EXCEPTION with that scode and a description naming the member). Below 0 (the default)
// connections do not ask, and their calls wait in the server's queue.
void AfxSetAutomationBusyRetry(int nRetryMs);
int AfxGetAutomationBusyRetry();

// The root object of the server listening at the path: a proxy with one reference for the
// caller. RPC_E_SERVER_UNAVAILABLE when nothing answers there.
HRESULT AfxConnectAutomationEndpoint(LPCTSTR lpszPath, IDispatch** ppRoot);
// The root object of a server on a connected socket (taken over).
HRESULT AfxConnectAutomationSocket(int fd, IDispatch** ppRoot);
// The running object of the class that another process published in the user's automation
// folder; MK_E_UNAVAILABLE when none is running.
HRESULT AfxGetRemoteActiveObject(REFCLSID clsid, IDispatch** ppRoot);
// Starts the program (this program when null) for automation ("/Automation", with a private
// connection handed over in KV_AUTOMATION_FD) and returns its root object. *pPid (when given)
// is the new process; it is reaped in the background when it ends, unless bCallerEnds is set:
// then nothing else waits for it, so the id stays that child's until the caller ends it with
// AfxEndAutomationServer (also when the connection failed and only *pPid was set).
HRESULT AfxStartAutomationServer(LPCTSTR lpszProgram, IDispatch** ppRoot, pid_t* pPid = nullptr,
                                 BOOL bCallerEnds = FALSE);
// Ends a child started with bCallerEnds: waits up to nGraceMs for it to end by itself (a server
// started for automation ends when its last client has gone), then asks it to end (SIGTERM),
// after another nGraceMs kills it, and reaps it. TRUE when it had ended by itself.
BOOL AfxEndAutomationServer(pid_t pid, int nGraceMs);
// Leaves a child started with bCallerEnds to end by itself: it is reaped in the background when
// it ends, so no zombie stays.
void AfxReapAutomationServerLater(pid_t pid);
// Starts the program registered for the class (OleObjectFactory.h: AfxRegisterLocalServer) for
// automation as AfxStartAutomationServer does and returns its root object. The new process is
// the caller's: it is not reaped in the background, so *pPid names it until the caller reaps it
// (waitpid), which the caller must do. *pPid is set whenever a process was started, also when
// its connection then failed. REGDB_E_CLASSNOTREG when no program is registered.
HRESULT AfxStartLocalServer(REFCLSID clsid, IDispatch** ppRoot, pid_t* pPid);
// Whether the pointer is a proxy of an object in another process; its server's process id in
// *pPid.
BOOL AfxIsRemoteDispatch(IDispatch* pDispatch, pid_t* pPid = nullptr);
