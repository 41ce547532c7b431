// A scripted experimental data checker: an in-process automation server registered for the
// checker's ProgID for as long as the object lives. Its databases answer the common names it is
// given, "SearchCommonNameIndex" and the two Pv² ratios; it counts its starts (application
// objects made), the databases opened and its quits.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "automation/TvCOMWrapper.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/Guid.h"
#include "platform/com/OleObjectFactory.h"

namespace scriptedchecker {

// The record shared by the server, its application objects and its databases. CServer owns it and
// publishes its address through Current(); the objects write to it there, and a test reads the
// counts and the searched names from CServer::state.
struct State {
    std::vector<std::string> names;
    int starts = 0;
    int opened = 0;
    int quits = 0;
    std::vector<std::string> searched;
};

// A static inside an inline function is one pointer for every source file that includes this
// header. It is null while no server lives.
inline State*& Current() {
    static State* p = nullptr;
    return p;
}

// Its methods use Current() without a null test, so a server must be alive whenever a database is
// called.
class CDatabase : public CCmdTarget {
public:
    CDatabase() { EnableAutomation(); }
    long GetCommonNameCount() { return static_cast<long>(Current()->names.size()); }
    CString GetCommonName(long i) {
        const auto& names = Current()->names;
        // With two names, 0 and 1 give a name, while -1 and 2 give an empty string.
        return i >= 0 && i < static_cast<long>(names.size()) ? CString(names[static_cast<std::size_t>(i)].c_str())
                                                              : CString();
    }
    long SearchCommonNameIndex(LPCTSTR name) {
        // Recorded before the search, so names that are not found are listed too.
        Current()->searched.push_back(name);
        const auto& names = Current()->names;
        // The comparison is exact, case included, and the first of two equal names wins.
        for (std::size_t i = 0; i < names.size(); i++)
            if (names[i] == name) return static_cast<long>(i);
        return -1;
    }
    // The result encodes its arguments: a = 1, b = 2, f = 500 gives 100 + 2 + 0.5 = 102.5, so
    // swapped arguments show in the value. The minimum is the same number negated.
    double GetMaxPv2RatioValue(long a, long b, double f) { return 100.0 * a + b + f / 1000.0; }
    double GetMinPv2RatioValue(long a, long b, double f) { return -(100.0 * a + b + f / 1000.0); }
    DECLARE_DISPATCH_MAP()
};

// The VTS lists must match the method signatures, because the dispatch call pushes its arguments
// by them.
BEGIN_DISPATCH_MAP(CDatabase, CCmdTarget)
    DISP_PROPERTY_EX(CDatabase, "CommonNameCount", GetCommonNameCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CDatabase, "CommonName", GetCommonName, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CDatabase, "SearchCommonNameIndex", SearchCommonNameIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CDatabase, "GetMaxPv2RatioValue", GetMaxPv2RatioValue, VT_R8, VTS_I4 VTS_I4 VTS_R8)
    DISP_FUNCTION(CDatabase, "GetMinPv2RatioValue", GetMinPv2RatioValue, VT_R8, VTS_I4 VTS_I4 VTS_R8)
END_DISPATCH_MAP()

class CApplication : public CCmdTarget {
public:
    CApplication() { EnableAutomation(); }
    void SetVisible(BOOL b) { m_bVisible = b; }
    BOOL GetVisible() { return m_bVisible; }
    IDispatch* OpenDatabaseFile(LPCTSTR path) {
        // The file has to be readable but its content is not looked at. A refused path is not
        // counted as opened.
        if (!path || !Current() || access(path, R_OK) != 0) return nullptr;
        Current()->opened++;
        // FALSE adds no reference: the caller takes over the one the new object was born with, and
        // its release destroys the database.
        return (new CDatabase)->GetIDispatch(FALSE);
    }
    void CloseAllDatabaseFiles() {}
    void QuitApplication() {
        // An application object may outlive the server, so the pointer is tested here.
        if (Current()) Current()->quits++;
    }
    BOOL m_bVisible = FALSE;
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CApplication, CCmdTarget)
    DISP_FUNCTION(CApplication, "SetVisible", SetVisible, VT_EMPTY, VTS_BOOL)
    DISP_PROPERTY_EX(CApplication, "IsVisisble", GetVisible, SetNotSupported, VT_BOOL)
    DISP_FUNCTION(CApplication, "OpenDatabaseFile", OpenDatabaseFile, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CApplication, "CloseAllDatabaseFiles", CloseAllDatabaseFiles, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CApplication, "QuitApplication", QuitApplication, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

// Registered for "PALMU.Application" while it lives.
class CServer : public COleObjectFactory {
public:
    // No runtime class is passed because OnCreateObject makes the objects itself.
    explicit CServer(std::vector<std::string> names)
        : COleObjectFactory(MakeGuid("{0B7E3A64-52C1-4E8D-9A3F-6C2D1E8B7F50}"), nullptr, TRUE, kPALMUProgID) {
        state.names = std::move(names);
        Current() = &state;
    }
    ~CServer() override { Current() = nullptr; }
    CCmdTarget* OnCreateObject() override {
        state.starts++;
        return new CApplication;
    }
    State state;
};

}  // namespace scriptedchecker
