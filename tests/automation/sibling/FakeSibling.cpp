// A stand-in for the experimental data checker that the automation client drives: an automation
// application with one kind of database object, answering every member the client calls with
// fixed values (or values made from its arguments, so that their order and types show).
//
//   fake_sibling /Automation   serves the connection handed over in KV_AUTOMATION_FD
//   fake_sibling /Register     listens as the running object of its class id
//
// It ends when its clients have gone after QuitApplication (and, when started for automation,
// when its last client has gone). With FAKE_SIBLING_IGNORE_QUIT=1 in its environment it ignores
// both and runs until it is ended. OpenDatabaseFile of a file that cannot be read answers no
// object. With FAKE_SIBLING_LOG=<file> it appends the name of each closing call it answers, and
// "exit" when it ends by itself.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/com/AutomationEndpoint.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/Guid.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr GUID kFakeSiblingClsid = MakeGuid("{6F1D3C52-8E0B-4A47-9C21-3B5E7D90A1F4}");

bool g_quitRequested = false;
bool g_ignoreQuit = false;

void Log(const char* what) {
    const char* path = std::getenv("FAKE_SIBLING_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", what);
        std::fclose(f);
    }
}

}  // namespace

class CFakeDatabase : public CCmdTarget {
public:
    CFakeDatabase() { EnableAutomation(); }

    CString GetAppVersion() { return "2.5.1"; }
    long GetModelDataCount() { return 2; }
    CString GetModelDataName(long i) {
        CString s;
        s.Format("Model %ld", i);
        return s;
    }
    long GetCommonNameCount() { return 3; }
    CString GetCommonName(long i) { return i >= 0 && i < 3 ? kNames[i] : ""; }
    long SearchCommonNameIndex(LPCTSTR name) {
        for (long i = 0; i < 3; ++i)
            if (std::strcmp(kNames[i], name) == 0) return i;
        return -1;
    }
    double GetMaxPv2RatioValue(long a, long b, double f) { return 100.0 * a + b + f / 1000.0; }
    double GetMinPv2RatioValue(long a, long b, double f) { return -(100.0 * a + b + f / 1000.0); }
    double GetMaxPvValue(long i, double f, BOOL flag) { return (flag ? 1.0 : -1.0) * (i + f / 1000.0); }
    double GetMinPvValue(long i, double f, BOOL flag) { return (flag ? 0.5 : -0.5) * (i + f / 1000.0); }

    static constexpr const char* kNames[3] = {"Floor", "Dash Panel", "Roof \xC3\xA4"};
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CFakeDatabase, CCmdTarget)
    DISP_PROPERTY_EX(CFakeDatabase, "AppVersion", GetAppVersion, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CFakeDatabase, "ModelDataCount", GetModelDataCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CFakeDatabase, "ModelDataName", GetModelDataName, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_PROPERTY_EX(CFakeDatabase, "CommonNameCount", GetCommonNameCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CFakeDatabase, "CommonName", GetCommonName, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CFakeDatabase, "SearchCommonNameIndex", SearchCommonNameIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CFakeDatabase, "GetMaxPv2RatioValue", GetMaxPv2RatioValue, VT_R8, VTS_I4 VTS_I4 VTS_R8)
    DISP_FUNCTION(CFakeDatabase, "GetMinPv2RatioValue", GetMinPv2RatioValue, VT_R8, VTS_I4 VTS_I4 VTS_R8)
    DISP_FUNCTION(CFakeDatabase, "GetMaxPvValue", GetMaxPvValue, VT_R8, VTS_I4 VTS_R8 VTS_BOOL)
    DISP_FUNCTION(CFakeDatabase, "GetMinPvValue", GetMinPvValue, VT_R8, VTS_I4 VTS_R8 VTS_BOOL)
END_DISPATCH_MAP()

class CFakeApplication : public CCmdTarget {
public:
    CFakeApplication() { EnableAutomation(); }

    void SetVisible(BOOL b) { m_bVisible = b; }
    BOOL GetVisible() { return m_bVisible; }
    IDispatch* OpenDatabaseFile(LPCTSTR path) {
        if (!path || access(path, R_OK) != 0) return nullptr;
        return (new CFakeDatabase)->GetIDispatch(FALSE);
    }
    long GetProcessID() { return static_cast<long>(getpid()); }
    long GetHwnd() { return 0x5A17; }
    CString GetVersion() { return "7.0 fake"; }
    void CloseAllDatabaseFiles() { Log("CloseAllDatabaseFiles"); }
    void QuitApplication() {
        Log("QuitApplication");
        if (!g_ignoreQuit) g_quitRequested = true;
    }

    BOOL m_bVisible = FALSE;
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CFakeApplication, CCmdTarget)
    DISP_FUNCTION(CFakeApplication, "SetVisible", SetVisible, VT_EMPTY, VTS_BOOL)
    DISP_PROPERTY_EX(CFakeApplication, "IsVisisble", GetVisible, SetNotSupported, VT_BOOL)
    DISP_FUNCTION(CFakeApplication, "OpenDatabaseFile", OpenDatabaseFile, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CFakeApplication, "GetProcessID", GetProcessID, VT_I4, VTS_NONE)
    DISP_FUNCTION(CFakeApplication, "GetHwnd", GetHwnd, VT_I4, VTS_NONE)
    DISP_PROPERTY_EX(CFakeApplication, "Version", GetVersion, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(CFakeApplication, "CloseAllDatabaseFiles", CloseAllDatabaseFiles, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CFakeApplication, "QuitApplication", QuitApplication, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fake_sibling /Automation | /Register\n");
        return 2;
    }
    const char* ignore = std::getenv("FAKE_SIBLING_IGNORE_QUIT");
    g_ignoreQuit = ignore && std::strcmp(ignore, "1") == 0;
    AfxSetUiThread();
    // One application object for every client, as a running program has.
    auto* pApp = new CFakeApplication;
    const bool bAutomation = std::strcmp(argv[1], "/Automation") == 0;
    CAutomationServer server([pApp] { return pApp->GetIDispatch(TRUE); });
    server.SetOnAllClosed([bAutomation] {
        if (!g_ignoreQuit && (g_quitRequested || bAutomation)) PostQuitMessage(0);
    });
    if (bAutomation) {
        const char* fdText = std::getenv(kAutomationFdVariable);
        if (!fdText || !server.Serve(std::atoi(fdText))) return 3;
    } else if (std::strcmp(argv[1], "/Register") == 0) {
        if (!server.Listen(AfxGetActiveObjectPath(kFakeSiblingClsid))) return 3;
    } else {
        return 2;
    }
    while (AfxPumpMessage()) {
    }
    server.Stop();
    AfxPumpMessages();
    pApp->ExternalRelease();
    Log("exit");
    return 0;
}
