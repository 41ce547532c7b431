/*
 * Drives another program through late-bound automation calls, with one driver for its application
 * object and one for the document open in it. The application object is started, attached while
 * running, or given to a constructor; OpenFile then makes the answer of the open call the project.
 * Queries go through Application() or Project(), which raise an error when their driver is empty.
 * The process ID kept by StartApplication tells whether there is a child to end:
 * EndStartedApplication does nothing without one, so an attached application is only released.
 */
#include "automation/TvCOMWrapper.h"

#include "platform/com/OleException.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/com/RemoteDispatch.h"

namespace {

// How long a started application has to end by itself after it was asked to quit, and again
// after it was asked to terminate, before it is killed.
constexpr int kQuitGraceMs = 3000;

}  // namespace

// ---- CTvCOMWrapper --------------------------------------------------------------------------------

CTvCOMWrapper::~CTvCOMWrapper() {
    // ReleaseAll is virtual, but called from this destructor it is the base version that runs,
    // whatever a derived class overrides. The references are given up before the child is handed
    // over for reaping, and nothing here waits for it.
    ReleaseAll();
    AfxReapAutomationServerLater(m_startedPid);
}

void CTvCOMWrapper::Quit() {
    ReleaseProject();
    m_application.ReleaseDispatch();
}

void CTvCOMWrapper::ReleaseProject() {
    if (m_project.GetDispatch()) m_project.ReleaseDispatch();
}

void CTvCOMWrapper::ReleaseAll() {
    m_project.ReleaseDispatch();
    m_application.ReleaseDispatch();
}

CDispatch& CTvCOMWrapper::Application() {
    if (!m_application.GetDispatch()) AfxThrowOleDispatchException(1, "TV_COM:Application not available", 0);
    return m_application;
}

CDispatch& CTvCOMWrapper::Project() {
    if (!m_project.GetDispatch()) AfxThrowOleDispatchException(2, "TV_COM:Project not available", 0);
    return m_project;
}

BOOL CTvCOMWrapper::StartApplication(LPCTSTR lpszProgID) {
    // A class with a factory in this program is created in process and leaves m_startedPid alone;
    // only the path below starts a child.
    if (COleObjectFactory::FindByProgID(lpszProgID))
        return m_application.CreateDispatch(lpszProgID) && m_application.GetDispatch();
    CLSID clsid{};
    // A ProgID that cannot be resolved fails here, before the earlier child is ended, so this
    // failure leaves the wrapper as it was.
    if (FAILED(CLSIDFromProgID(CString(lpszProgID).ToUtf16().c_str(), &clsid))) return FALSE;
    // A child started before and no longer held ends first, so that one wrapper never has two.
    EndStartedApplication();
    IDispatch* pRoot = nullptr;
    pid_t pid = 0;
    const HRESULT hr = AfxStartLocalServer(clsid, &pRoot, &pid);
    // Stored before the result is looked at: a start can fail after the process exists, and
    // EndStartedApplication finds the child to end by this ID.
    m_startedPid = pid;
    if (FAILED(hr) || !pRoot) {
        if (pRoot) pRoot->Release();
        EndStartedApplication();
        return FALSE;
    }
    // TRUE makes the driver release the reference it takes over, so pRoot must not be released
    // here as well.
    m_application.AttachDispatch(pRoot, TRUE);
    return TRUE;
}

BOOL CTvCOMWrapper::AttachRunningApplication(LPCTSTR lpszProgID) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(CString(lpszProgID).ToUtf16().c_str(), &clsid))) return FALSE;
    IDispatch* pRoot = nullptr;
    if (FAILED(AfxGetRemoteActiveObject(clsid, &pRoot)) || !pRoot) return FALSE;
    m_application.AttachDispatch(pRoot, TRUE);
    return TRUE;
}

void CTvCOMWrapper::EndStartedApplication() {
    // The ID is cleared before the child is ended, so a further call returns at once and never
    // acts on an ID that the system may have given to another process.
    const pid_t pid = m_startedPid;
    if (pid <= 0) return;
    m_startedPid = 0;
    // The child is not reaped before this point, so its id still names it.
    AfxEndAutomationServer(pid, kQuitGraceMs);
}

// ---- CPALMUWrapper --------------------------------------------------------------------------------

CPALMUWrapper::CPALMUWrapper(IDispatch* pApplication, BOOL bAutoRelease) {
    m_application.AttachDispatch(pApplication, bAutoRelease);
}

CPALMUWrapper::~CPALMUWrapper() = default;

BOOL CPALMUWrapper::CreateApplication() {
    if (m_application.GetDispatch()) return TRUE;
    return StartApplication(kPALMUProgID);
}

BOOL CPALMUWrapper::AttachApplication() {
    if (m_application.GetDispatch()) return FALSE;
    if (!AttachRunningApplication(kPALMUProgID)) return FALSE;
    // GetProjectDispatch is not overridden in this class, so unless a derived class does so it
    // gives null, and after attaching a project comes only from OpenFile.
    m_project.AttachDispatch(GetProjectDispatch(), TRUE);
    return TRUE;
}

void CPALMUWrapper::SetVisible(BOOL bVisible) {
    CDispParams params(1);
    params.SetBool(0, bVisible);
    Application().CallMethod("SetVisible", &params);
}

BOOL CPALMUWrapper::IsVisible() { return Application().GetPropertyBool("IsVisisble"); }

BOOL CPALMUWrapper::OpenFile(LPCTSTR lpszPath) {
    CDispParams params(1);
    params.SetString(0, lpszPath);
    IDispatch* pDatabase = Application().CallMethodDispatch("OpenDatabaseFile", &params);
    m_project.AttachDispatch(pDatabase, TRUE);
    // The driver itself is asked, so an open call that answered with no object gives FALSE.
    return m_project.GetDispatch() != nullptr;
}

void CPALMUWrapper::Quit() {
    try {
        if (m_application.GetDispatch()) {
            Application().CallMethod("CloseAllDatabaseFiles");
            Application().CallMethod("QuitApplication");
        }
    } catch (...) {
        // The checker's refusal goes to the caller; the child is not left behind for it.
        ReleaseAll();
        EndStartedApplication();
        throw;
    }
    // Both references are given up before EndStartedApplication waits, so the checker is not
    // waited for while this wrapper still holds its objects.
    ReleaseProject();
    m_application.ReleaseDispatch();
    EndStartedApplication();
}

long CPALMUWrapper::GetHwnd() { return Application().CallMethodLong("GetHwnd"); }

long CPALMUWrapper::GetProcessID() { return Application().CallMethodLong("GetProcessID"); }

CString CPALMUWrapper::GetVersion() { return Application().GetPropertyString("Version"); }

CString CPALMUWrapper::GetAppVersion() { return Project().GetPropertyString("AppVersion"); }

long CPALMUWrapper::GetModelDataCount() { return Project().GetPropertyLong("ModelDataCount"); }

CString CPALMUWrapper::GetModelDataName(long nIndex) {
    CDispParams params(1);
    params.SetLong(0, nIndex);
    return Project().GetPropertyString("ModelDataName", &params);
}

long CPALMUWrapper::GetCommonNameCount() { return Project().GetPropertyLong("CommonNameCount"); }

CString CPALMUWrapper::GetCommonName(long nIndex) {
    CDispParams params(1);
    params.SetLong(0, nIndex);
    return Project().GetPropertyString("CommonName", &params);
}

long CPALMUWrapper::SearchCommonNameIndex(LPCTSTR lpszName) {
    CDispParams params(1);
    params.SetString(0, lpszName);
    return Project().CallMethodLong("SearchCommonNameIndex", &params);
}

namespace {

// The positions follow the parameter order of the Pv2 members: two numbers, then the frequency.
// CallPv has the frequency second and a flag last, so the two helpers cannot stand in for each
// other.
double CallPv2(CDispatch& project, const char* lpszMember, long nFirst, long nSecond, double dFrequency) {
    CDispParams params(3);
    params.SetLong(0, nFirst);
    params.SetLong(1, nSecond);
    params.SetDouble(2, dFrequency);
    return project.CallMethodDouble(lpszMember, &params);
}

double CallPv(CDispatch& project, const char* lpszMember, long nIndex, double dFrequency, BOOL bFlag) {
    CDispParams params(3);
    params.SetLong(0, nIndex);
    params.SetDouble(1, dFrequency);
    params.SetBool(2, bFlag);
    return project.CallMethodDouble(lpszMember, &params);
}

}  // namespace

double CPALMUWrapper::GetMaxPv2RatioValue(long nFirst, long nSecond, double dFrequency) {
    return CallPv2(Project(), "GetMaxPv2RatioValue", nFirst, nSecond, dFrequency);
}

double CPALMUWrapper::GetMinPv2RatioValue(long nFirst, long nSecond, double dFrequency) {
    return CallPv2(Project(), "GetMinPv2RatioValue", nFirst, nSecond, dFrequency);
}

double CPALMUWrapper::GetMaxPvValue(long nIndex, double dFrequency, BOOL bFlag) {
    return CallPv(Project(), "GetMaxPvValue", nIndex, dFrequency, bFlag);
}

double CPALMUWrapper::GetMinPvValue(long nIndex, double dFrequency, BOOL bFlag) {
    return CallPv(Project(), "GetMinPvValue", nIndex, dFrequency, bFlag);
}
