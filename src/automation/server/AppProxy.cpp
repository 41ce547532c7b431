/*
 * Presents the running application to automation clients as one object. Calls arrive through the
 * dispatch map or through the dual interface at the end, which converts BSTR and VARIANT_BOOL
 * values and runs the same Auto methods inside DualCall. The object keeps little of its own:
 * projects, folders and output come from theApp, and windows from the main window. The constructor
 * makes it theApp's proxy, RegisterActive publishes it to this process and to others, and
 * RevokeActive, which the destructor also calls, takes both back. Failures are thrown as dispatch
 * errors that name the argument or the reason.
 */
#include "automation/server/AppProxy.h"

#include <cstdio>

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include <vector>

#include "app/EditLogWnd.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/OutputWnd.h"
#include "app/VerRes.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/com/AutomationEndpoint.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Document.h"
#include "platform/ui/UiHost.h"

// Properties mapped to SetNotSupported are read-only for clients. Parameters declared VTS_VARIANT
// can be left out by the client, so the Auto methods test them with IsArgumentGiven before
// converting. Each VTS list must agree with the signature of its Auto method, because the
// arguments are laid out from the list.
IMPLEMENT_DYNCREATE(CAppProxy, CCmdTarget)
IMPLEMENT_OLECREATE(CAppProxy, "KELVOR.Application", "{5BC5D2BF-B201-47AA-AAE3-A8EDFB34D8D5}")

BEGIN_DISPATCH_MAP(CAppProxy, CCmdTarget)
    DISP_PROPERTY_EX(CAppProxy, "ClassName", AutoGetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CAppProxy, "Name", AutoGetName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CAppProxy, "Caption", AutoGetCaption, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CAppProxy, "Version", AutoGetVersion, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CAppProxy, "Visible", AutoGetVisible, AutoSetVisible, VT_BOOL)
    DISP_PROPERTY_EX(CAppProxy, "ProjectFile", AutoGetProjectFile, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CAppProxy, "AccessLevel", AutoGetAccessLevel, AutoSetAccessLevel, VT_I4)
    DISP_PROPERTY_EX(CAppProxy, "Hwnd", AutoGetHwnd, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CAppProxy, "ProcessID", AutoGetProcessID, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CAppProxy, "ObjectCount", AutoGetObjectCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CAppProxy, "ProjectName", AutoGetProjectName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CAppProxy, "ProjectDir", AutoGetProjectDir, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_PARAM(CAppProxy, "DAQDir", AutoGetDAQDir, SetNotSupported, VT_BSTR, VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "OpenProjectFile", AutoOpenProjectFile, VT_DISPATCH, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "Quit", AutoQuit, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "GetOpenFilename", AutoGetOpenFilename, VT_VARIANT, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "GetSaveAsFilename", AutoGetSaveAsFilename, VT_VARIANT,
                  VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "RemoveWaveSign", AutoRemoveWaveSign, VT_BSTR, VTS_BSTR)
    DISP_FUNCTION(CAppProxy, "GetWaveType", AutoGetWaveType, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CAppProxy, "GetSymmetricSubsystem", AutoGetSymmetricSubsystem, VT_BSTR, VTS_BSTR)
    DISP_FUNCTION(CAppProxy, "GetSubsystemSide", AutoGetSubsystemSide, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CAppProxy, "IsClosedCavity", AutoIsClosedCavity, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CAppProxy, "Output", AutoOutput, VT_EMPTY, VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "CreateObject", AutoCreateObject, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CAppProxy, "UpdateTree", AutoUpdateTree, VT_EMPTY, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "Run", AutoRun, VT_VARIANT,
                  VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                      VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                          VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CAppProxy, "NewDocument", AutoNewDocument, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_BOOL VTS_I4)
    DISP_FUNCTION(CAppProxy, "ShowOutputWnd", AutoShowOutputWnd, VT_EMPTY, VTS_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CAppProxy, CCmdTarget)
    INTERFACE_PART(CAppProxy, DIID_Application, Dispatch)
    INTERFACE_PART(CAppProxy, IID_IApplication, DualAppProxy)
    INTERFACE_PART(CAppProxy, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

namespace {

constexpr UINT kIdsAppName = 7606;
constexpr WORD kDispErrProjectOpen = 9;
constexpr UINT kIdsProjectOpen = 7615;
constexpr WORD kDispErrFailed = 10;
constexpr UINT kIdsFailed = 7620;
constexpr LPCTSTR kDefaultFilter = "All Files (*.*)|*.*||";

// Set until the main window is first shown through Visible.
bool g_bFirstShow = true;

// Null when there is no main window or when it is of another class, so callers have to test the
// result.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(AfxGetMainWnd())); }

// An optional string argument: empty when missing; error 5 naming the argument otherwise.
CString OptionalString(const VARIANT& v, int nPosition) {
    // An argument given as an empty text and one left out both come back empty. A caller that has
    // to tell them apart must ask IsArgumentGiven itself, as FileDialog does for the filter.
    CString str;
    if (!IsArgumentGiven(v)) return str;
    if (FAILED(VariantToString(&v, &str, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    return str;
}

}  // namespace

CAppProxy::CAppProxy() {
    EnableAutomation();
    // theApp keeps a plain pointer to this object, which the destructor takes back. The
    // application lock is held for the object's whole life and so is part of what ObjectCount
    // reports.
    theApp.SetAppProxy(this);
    AfxOleLockApp();
}

CAppProxy::~CAppProxy() {
    // Publishing ends first, while the object is still whole, because the endpoint's callback uses
    // this.
    RevokeActive();
    // Cleared only when theApp still points here, so the end of an older proxy does not remove a
    // newer one.
    if (theApp.GetAppProxy() == this) theApp.SetAppProxy(nullptr);
    AfxOleUnlockApp();
}

// The string is newly allocated, and by the BSTR convention the caller frees it.
BSTR CAppProxy::GetClassName() { return AfxAllocBstr(GetRuntimeClass()->m_lpszClassName); }

// ---- registration -----------------------------------------------------------------------------

BOOL CAppProxy::RegisterActive() {
    // Publishing succeeds as a whole or not at all: TRUE means that both the active-object
    // registration and the endpoint are in place, and on every FALSE that follows a registration
    // the registration has been taken back.
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(CString(kAppProgID).ToUtf16().c_str(), &clsid))) return FALSE;
    // Another instance registered first: in this process, or another process of the user.
    IUnknown* pActive = nullptr;
    // GetActiveObject hands out a reference. Only the fact that an object is registered matters
    // here, so the reference is released at once.
    if (SUCCEEDED(GetActiveObject(clsid, nullptr, &pActive)) && pActive) {
        pActive->Release();
        return FALSE;
    }
    // Another process's registration answers on its endpoint (a connection is enough: the other
    // program may be busy and is not asked anything).
    CString why;
    const CString folder = AfxGetAutomationFolder(&why);
    // A missing folder does not end the method here. The user is told why, and the result is
    // decided by the path and the Listen step below.
    if (folder.IsEmpty()) {
        // Other programs cannot reach this one: said where the user and a log see it.
        CString text;
        text.Format("Automation by other programs is off: %s.", why.GetString());
        std::fprintf(stderr, "kelvor2: %s\n", text.GetString());
        theApp.Output(text + "\n");
    }
    const CString path = AfxGetActiveObjectPath(clsid);
    // An empty path passes this test, as there is nothing to probe. It fails at the Listen step,
    // where the registration just made is undone.
    if (!path.IsEmpty() && AfxIsEndpointLive(path)) return FALSE;
    // GetIDispatch(FALSE) adds no reference, and the weak registration holds none either, so being
    // registered does not keep this object alive. That is why the destructor has to revoke it.
    IDispatch* pDispatch = GetIDispatch(FALSE);
    if (!pDispatch || FAILED(RegisterActiveObject(pDispatch, clsid, ACTIVEOBJECT_WEAK, &m_dwRegister))) {
        m_dwRegister = 0;
        return FALSE;
    }
    // Other processes reach the object on the endpoint; a client's root is this object.
    auto endpoint = std::make_unique<CAutomationServer>([this] { return GetIDispatch(TRUE); });
    // The callback above uses GetIDispatch(TRUE), so each root handed to a client carries a
    // reference of its own. If listening fails, the registration goes too, so the object is never
    // published to this process alone.
    if (path.IsEmpty() || !endpoint->Listen(path)) {
        RevokeActiveObject(m_dwRegister, nullptr);
        m_dwRegister = 0;
        return FALSE;
    }
    m_pEndpoint = std::move(endpoint);
    return TRUE;
}

BOOL CAppProxy::RevokeActive() {
    // The endpoint's clients give their references back first.
    if (m_pEndpoint) {
        // The member is emptied before Stop runs. Stop makes clients give references back, and a
        // call that comes round to this method meanwhile finds no endpoint to stop a second time.
        auto endpoint = std::move(m_pEndpoint);
        endpoint->Stop();
    }
    if (m_dwRegister == 0) return TRUE;
    // The cookie is cleared before the revoke, so even a failing revoke is tried and reported only
    // once; a later call returns TRUE.
    const DWORD dwRegister = m_dwRegister;
    m_dwRegister = 0;
    if (FAILED(RevokeActiveObject(dwRegister, nullptr))) {
        AfxMessageBox("Failed to RevokeActiveObejct()", MB_OK);
        return FALSE;
    }
    return TRUE;
}

// ---- properties -------------------------------------------------------------------------------

CString CAppProxy::AutoGetClassName() { return GetRuntimeClass()->m_lpszClassName; }

CString CAppProxy::AutoGetName() {
    CString str;
    str.LoadString(kIdsAppName);
    return str;
}

CString CAppProxy::AutoGetCaption() {
    CString str;
    // The caption is empty while there is no main window.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd()) pMain->GetWindowText(str);
    return str;
}

CString CAppProxy::AutoGetVersion() {
    CVerRes ver;
    // The version is read from the resource of the running module; when that cannot be opened the
    // answer is an empty text and not an error.
    return ver.Open(GetModuleFileName()) ? ver.GetVersion() : CString();
}

BOOL CAppProxy::AutoGetVisible() {
    CWnd* pMain = AfxGetMainWnd();
    return pMain && pMain->GetSafeHwnd() && pMain->IsWindowVisible();
}

void CAppProxy::AutoSetVisible(BOOL bVisible) {
    CWnd* pMain = AfxGetMainWnd();
    // Without a main window there is nothing to show or hide, and the request passes without an
    // error.
    if (!pMain || !pMain->GetSafeHwnd()) return;
    const BOOL bShown = pMain->IsWindowVisible();
    if (bVisible) {
        // A window already shown is left as it is, neither resized nor raised. This comes before
        // the screen test, so a repeated request raises no error either.
        if (bShown) return;
        // A program drawing off-screen has nothing a person could see: the client is told.
        if (!AfxGetUiHost()->HasScreen()) ThrowDispatchError(kDispErrNoScreen, kIdsNoScreen, 0);
        // The first show through this property is maximised and later ones are normal. The flag
        // belongs to the process and not to this object, so a new proxy does not start over.
        pMain->ShowWindow(g_bFirstShow ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        g_bFirstShow = false;
        pMain->BringWindowToTop();
        pMain->UpdateWindow();
    } else if (bShown) {
        AfxGetApp()->HideApplication();
    }
}

IDispatch* CAppProxy::AutoGetProjectFile() {
    CDocument* pDoc = theApp.GetMainDocument();
    // TRUE adds the reference that the client will release. With no project open a dispatch client
    // receives a null object, while the dual get_ProjectFile turns the same null into E_FAIL.
    return pDoc ? pDoc->GetIDispatch(TRUE) : nullptr;
}

LONG CAppProxy::AutoGetAccessLevel() { ThrowArgumentError(kDispErrNotSupported); }

void CAppProxy::AutoSetAccessLevel(LONG) { ThrowArgumentError(kDispErrNotSupported); }

LONG CAppProxy::AutoGetHwnd() {
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? static_cast<LONG>(reinterpret_cast<std::intptr_t>(pMain->GetSafeHwnd())) : 0;
}

LONG CAppProxy::AutoGetProcessID() { return static_cast<LONG>(getpid()); }

// This is the application's lock count, which is at least 1 here because the constructor of this
// object took a lock.
LONG CAppProxy::AutoGetObjectCount() { return AfxOleGetLockCount(); }

CString CAppProxy::AutoGetProjectName() { return theApp.GetProjectName(); }

CString CAppProxy::AutoGetProjectDir() { return theApp.GetProjectDir(); }

CString CAppProxy::AutoGetDAQDir(const VARIANT& index) {
    // An index left out goes on as -1. A given number is passed on without a range check here, so
    // its meaning is up to GetExpDataFolder.
    LONG nIndex = -1;
    if (IsArgumentGiven(index) && FAILED(VariantToLong(&index, &nIndex, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
    return theApp.GetExpDataFolder(static_cast<int>(nIndex));
}

// ---- projects ---------------------------------------------------------------------------------

IDispatch* CAppProxy::AutoOpenProjectFile(LPCTSTR lpszPath, const VARIANT& readOnly) {
    const CString path = lpszPath ? lpszPath : "";
    // Arguments, the file and the absence of an open project are all checked before anything is
    // opened, so a refused call leaves the application as it was.
    if (path.IsEmpty()) ThrowArgumentError(kDispErrBadValue, 1);
    // A project another program has open is refused, unless the caller takes it read-only.
    bool bReadOnly = false;
    if (IsArgumentGiven(readOnly) && FAILED(VariantToBool(&readOnly, &bReadOnly, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
    CFileStatus status;
    // A folder passes GetStatus as well, so the directory attribute is tested and a folder is
    // reported like a missing file.
    if (!CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory))
        ThrowFileMissing(path);
    // Only one project is open at a time; the client has to close the current one first, and it is
    // not replaced silently.
    if (theApp.GetMainDocument()) ThrowDispatchError(kDispErrProjectOpen, kIdsProjectOpen, 0);
    {
        // Both objects work by scope: quiet mode and the read-only choice cover just the open call
        // and end at the closing brace, on an exception too.
        CQuietRequest quiet;
        COrvaneDoc::CReadOnlyOpenScope scope(bReadOnly);
        theApp.OpenDocumentFile(path);
    }
    // The result of OpenDocumentFile is not used. What counts is the main document afterwards, so
    // an open that left none gives null.
    return AutoGetProjectFile();
}

void CAppProxy::AutoQuit(const VARIANT& saveChanges) {
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd()) return;
    CDocument* pDoc = theApp.GetMainDocument();
    // An unmodified project closes whatever the argument says. For a modified one, True saves
    // first, False closes without saving, and no argument raises an error when theApp.IsWatched()
    // and otherwise closes without saving.
    if (pDoc && pDoc->IsModified()) {
        if (IsArgumentGiven(saveChanges)) {
            bool bSave = false;
            if (FAILED(VariantToBool(&saveChanges, &bSave, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
            if (bSave) {
                CQuietRequest quiet;
                // A save counts only if the document is unmodified afterwards. Otherwise the error
                // is raised before the close request, so the project stays open with its changes.
                if (!pDoc->DoSave(pDoc->GetPathName()) || pDoc->IsModified())
                    ThrowDispatchError(kDispErrFailed, kIdsFailed, 0);
            }
        } else if (theApp.IsWatched()) {
            // The user's work is never dropped without the client saying so.
            ThrowDispatchError(kDispErrUnsavedProject, kIdsUnsavedProject, 0);
        }
    }
    // The main frame's close request clears the modified flag and closes without asking. A
    // client in another process gets its answer first: the close waits for the next message.
    if (AfxIsInRemoteCall())
        pMain->PostMessage(kMsgCloseRequest, 0, 0);
    else
        pMain->SendMessage(kMsgCloseRequest, 0, 0);
}

IDispatch* CAppProxy::AutoNewDocument(LPCTSTR lpszProjectPath, LPCTSTR lpszModelPath, BOOL bFlag, LONG nMode) {
    const CString project = lpszProjectPath ? lpszProjectPath : "";
    const CString model = lpszModelPath ? lpszModelPath : "";
    // The project path only has to be non-empty, while the model must exist. The checks run in
    // this order, so with several bad arguments the first of them is the one reported.
    if (project.IsEmpty()) ThrowArgumentError(kDispErrBadValue, 1);
    if (model.IsEmpty()) ThrowArgumentError(kDispErrBadValue, 2);
    CFileStatus status;
    if (!CFile::GetStatus(model, status)) ThrowFileMissing(model);
    if (nMode < 0 || nMode > 2) ThrowArgumentError(kDispErrBadValue, 4);
    CObject* pNew = theApp.NewProjectFromFile(project, model, bFlag ? 1 : 0, static_cast<int>(nMode));
    // The cast gives null both for no object and for one that is not a document, and the client
    // then receives a null object.
    auto* pDoc = dynamic_cast<CDocument*>(pNew);
    return pDoc ? pDoc->GetIDispatch(TRUE) : nullptr;
}

// ---- file dialogs -----------------------------------------------------------------------------

BOOL CAppProxy::IsValidFilter(const CString& strFilter) {
    // Counts the non-empty pieces between bars, which must form pairs of description and pattern
    // and end in "||". "All Files (*.*)|*.*||" has 2 pieces and passes; "A|B|C||" has 3 and fails;
    // "Text|*.txt|" has 2 but ends in a single bar and fails. An empty text has none and fails.
    int nPieces = 0;
    int nStart = 0;
    const int n = strFilter.GetLength();
    for (int i = 0; i <= n; ++i) {
        // The loop runs one step past the last character so that a piece without a closing bar is
        // counted too. The end test comes first, so no character is read at that position.
        if (i == n || strFilter[i] == '|') {
            if (i > nStart) ++nPieces;
            nStart = i + 1;
        }
    }
    return nPieces >= 2 && nPieces % 2 == 0 && strFilter.Right(2) == "||";
}

// Serves both file dialogs. The n...Arg parameters are positions in args counted from 1, so that
// they can also name the argument in an error; 0 for the file name or the default extension means
// that the method has no such argument. The folder is the first argument in both.
VARIANT CAppProxy::FileDialog(BOOL bOpen, const VARIANT* args[], int nArgs, int nFilterArg, int nFileNameArg,
                              int nDefExtArg, int nTitleArg) {
    std::vector<CString> values(static_cast<std::size_t>(nArgs));
    for (int i = 0; i < nArgs; ++i) values[static_cast<std::size_t>(i)] = OptionalString(*args[i], i + 1);
    // An omitted filter takes the default, but one given as an empty text does not: it goes on to
    // IsValidFilter and is refused.
    CString filter = IsArgumentGiven(*args[nFilterArg - 1]) ? values[static_cast<std::size_t>(nFilterArg - 1)]
                                                             : CString(kDefaultFilter);
    if (!IsValidFilter(filter)) ThrowArgumentError(kDispErrBadValue, nFilterArg);
    const CString folder = values[0];
    const CString fileName = nFileNameArg ? values[static_cast<std::size_t>(nFileNameArg - 1)] : CString();
    const CString defExt = nDefExtArg ? values[static_cast<std::size_t>(nDefExtArg - 1)] : CString();
    const CString title = values[static_cast<std::size_t>(nTitleArg - 1)];
    // Empty texts are passed as null, which for the dialog means no default extension and no
    // initial name.
    CFileDialog dlg(bOpen, defExt.IsEmpty() ? nullptr : defExt.GetString(),
                    fileName.IsEmpty() ? nullptr : fileName.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    filter, AfxGetMainWnd());
    // The dialog structure points to the text, so title and folder have to live until DoModal
    // returns; as locals of this method they do.
    if (!title.IsEmpty()) dlg.m_ofn.lpstrTitle = title;
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    // The client gets the path as a string or, when the dialog is cancelled, the Boolean False, so
    // it has to look at the type of the answer. Detach hands the value over, so that the
    // COleVariant does not free the string on its way out.
    if (dlg.DoModal() == IDOK) return COleVariant(dlg.GetPathName()).Detach();
    COleVariant no(static_cast<short>(VARIANT_FALSE), VT_BOOL);
    return no.Detach();
}

VARIANT CAppProxy::AutoGetOpenFilename(const VARIANT& folder, const VARIANT& filter, const VARIANT& title) {
    const VARIANT* args[] = {&folder, &filter, &title};
    // Three arguments: the filter is number 2 and the title number 3, with no file name and no
    // default extension.
    return FileDialog(TRUE, args, 3, 2, 0, 0, 3);
}

VARIANT CAppProxy::AutoGetSaveAsFilename(const VARIANT& folder, const VARIANT& fileName, const VARIANT& filter,
                                         const VARIANT& defExt, const VARIANT& title) {
    const VARIANT* args[] = {&folder, &fileName, &filter, &defExt, &title};
    // Five arguments: filter 3, file name 2, default extension 4, title 5. Adding or moving a
    // parameter means changing these positions with it.
    return FileDialog(FALSE, args, 5, 3, 2, 4, 5);
}

// ---- the subsystem-name grammar ---------------------------------------------------------------

CString CAppProxy::AutoRemoveWaveSign(LPCTSTR lpszName) {
    // The helper changes the text in place, so it works on a copy and the client's name stays as
    // it was.
    CString str(lpszName);
    CGfxUtil::RemoveWaveSuffix(str);
    return str;
}

LONG CAppProxy::AutoGetWaveType(LPCTSTR lpszName) { return CGfxUtil::GetWaveType(CString(lpszName), TRUE); }

CString CAppProxy::AutoGetSymmetricSubsystem(LPCTSTR lpszName) {
    CString str(lpszName);
    CGfxUtil::SwapSideSuffix(str);
    return str;
}

LONG CAppProxy::AutoGetSubsystemSide(LPCTSTR lpszName) { return CGfxUtil::GetSide(CString(lpszName)); }

BOOL CAppProxy::AutoIsClosedCavity(LPCTSTR lpszName) { return CGfxUtil::IsCentreName(CString(lpszName)); }

// ---- the output window and the tree -----------------------------------------------------------

void CAppProxy::AutoOutput(const VARIANT& text, const VARIANT& flag, const VARIANT&, const VARIANT&) {
    // The text is required, while the flag counts as True when left out. The last two arguments
    // are accepted and ignored.
    CString str;
    if (FAILED(VariantToString(&text, &str, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
    bool bFlag = true;
    if (IsArgumentGiven(flag) && FAILED(VariantToBool(&flag, &bFlag, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
    if (!AfxGetApp()) ThrowDispatchError(kDispErrFailed, kIdsFailed, 0);
    theApp.Output(str, bFlag);
}

void CAppProxy::AutoUpdateTree(const VARIANT&, const VARIANT&, const VARIANT&) {
    // The three arguments are ignored. A null sender means that no view is skipped, and without a
    // project the call does nothing.
    if (CDocument* pDoc = theApp.GetMainDocument()) pDoc->UpdateAllViews(nullptr, 0, nullptr);
}

void CAppProxy::AutoShowOutputWnd(BOOL bShow) {
    CMainFrame* pFrame = MainFrame();
    if (!pFrame) return;
    COutputWnd& bar = pFrame->GetOutputBar();
    if (!bar.GetSafeHwnd()) return;
    pFrame->ShowControlBar(&bar, bShow, TRUE);
    bar.ShowWindow(SW_HIDE);
}

// ---- objects ----------------------------------------------------------------------------------

IDispatch* CAppProxy::AutoCreateObject(LPCTSTR lpszClassName) {
    // A null or empty name gives no class and ends in the same argument error as an unknown one.
    CRuntimeClass* pClass = lpszClassName && *lpszClassName ? CRuntimeClass::FromName(lpszClassName) : nullptr;
    // Exact names only, and only classes made to be created by clients: those with a class
    // factory. The application object is made by the application alone.
    if (!pClass || std::strcmp(pClass->m_lpszClassName, lpszClassName) != 0 || pClass == RUNTIME_CLASS(CAppProxy) ||
        !COleObjectFactory::FindByRuntimeClass(pClass))
        ThrowArgumentError(kDispErrBadValue, 1);
    CObject* pObject = pClass->CreateObject();
    auto* pTarget = dynamic_cast<CCmdTarget*>(pObject);
    // FALSE adds no reference, because the one the object was created with is passed to the
    // caller. TRUE here would leave a reference that nobody releases.
    IDispatch* pDispatch = pTarget ? pTarget->GetIDispatch(FALSE) : nullptr;
    if (!pDispatch) {
        // A command target is reference-counted, so dropping its initial reference destroys it.
        // Any other object is deleted directly, which is harmless when the creation gave null.
        if (pTarget)
            pTarget->ExternalRelease();
        else
            delete pObject;
        ThrowArgumentError(kDispErrBadValue, 1);
    }
    return pDispatch;  // the new object's initial reference goes to the caller
}

VARIANT CAppProxy::AutoRun(const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                           const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                           const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                           const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                           const VARIANT&) {
    // The 21 unnamed parameters match the 21 VTS_VARIANT entries in the dispatch map, and the two
    // have to be changed together.
    ThrowArgumentError(kDispErrNotSupported);
}

// ---- the dual interface -------------------------------------------------------------------------

IProjectFile* CAppProxy::ProjectFileInterface(IDispatch* pDispatch) {
    // Takes over the caller's reference to pDispatch and gives back one to the project interface,
    // or null when the object does not have it. The query comes before the release, since the
    // release may drop the last reference.
    if (!pDispatch) return nullptr;
    void* p = nullptr;
    if (FAILED(pDispatch->QueryInterface(IID_IProjectFile, &p))) p = nullptr;
    pDispatch->Release();
    return static_cast<IProjectFile*>(p);
}

namespace {
// T is deduced from both arguments, so the value must have exactly the type the pointer refers to.
// A BOOL therefore goes through VBool and a CString through Bstr before they get here.
template <class T>
void Out(T* p, T value) {
    if (!p) AfxThrowOleException(E_POINTER);
    *p = value;
}
BSTR Bstr(const CString& s) { return AfxAllocBstr(s); }
// Automation's true is -1 with all bits set, so a BOOL of 1 is mapped and not just cast. In Basic
// clients Not works bit by bit, and Not 1 would still count as true.
VARIANT_BOOL VBool(BOOL b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }
CString Text_AppProxy(BSTR b) { return BstrToString(b); }
// An optional argument left out.
VARIANT NotGiven_AppProxy() {
    // VT_ERROR with DISP_E_PARAMNOTFOUND is how COM automation marks an optional argument that was
    // left out, so the Auto methods see the same thing from either interface.
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}
}  // namespace

// Makes up the whole body of a simple dual method, including its return, so nothing may follow it.
// The argument may hold commas only inside parentheses, or the preprocessor splits it.
#define APP_DUAL(body)                                                                                     \
    METHOD_PROLOGUE(CAppProxy, DualAppProxy)                                                               \
    return DualCall(IID_IApplication, [&] { body; })

STDMETHODIMP CAppProxy::XDualAppProxy::get_Name(BSTR* p) { APP_DUAL(Out(p, Bstr(pThis->AutoGetName()))); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_Caption(BSTR* p) { APP_DUAL(Out(p, Bstr(pThis->AutoGetCaption()))); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_Version(BSTR* p) { APP_DUAL(Out(p, Bstr(pThis->AutoGetVersion()))); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_Visible(VARIANT_BOOL* p) { APP_DUAL(Out(p, VBool(pThis->AutoGetVisible()))); }
// Any non-zero value counts as true, so VARIANT_TRUE (-1) arrives as TRUE.
STDMETHODIMP CAppProxy::XDualAppProxy::put_Visible(VARIANT_BOOL v) { APP_DUAL(pThis->AutoSetVisible(v != 0)); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_ProjectFile(IProjectFile** pp) {
    METHOD_PROLOGUE(CAppProxy, DualAppProxy)
    return DualCall(IID_IApplication, [&]() -> HRESULT {
        // Written out and not made with APP_DUAL, because this body chooses its own HRESULT. The
        // out pointer is set to null first, so the client finds null there on every failure that
        // follows.
        if (!pp) return E_POINTER;
        *pp = nullptr;
        IDispatch* pDispatch = pThis->AutoGetProjectFile();
        if (!pDispatch) return E_FAIL;
        *pp = ProjectFileInterface(pDispatch);
        return S_OK;
    });
}
STDMETHODIMP CAppProxy::XDualAppProxy::get_AccessLevel(LONG* p) { APP_DUAL(Out(p, pThis->AutoGetAccessLevel())); }
STDMETHODIMP CAppProxy::XDualAppProxy::put_AccessLevel(LONG v) { APP_DUAL(pThis->AutoSetAccessLevel(v)); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_Hwnd(LONG* p) { APP_DUAL(Out(p, pThis->AutoGetHwnd())); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_ProcessID(LONG* p) { APP_DUAL(Out(p, pThis->AutoGetProcessID())); }
STDMETHODIMP CAppProxy::XDualAppProxy::get_ObjectCount(LONG* p) { APP_DUAL(Out(p, pThis->AutoGetObjectCount())); }
STDMETHODIMP CAppProxy::XDualAppProxy::OpenProjectFile(BSTR path, IProjectFile** pp) {
    METHOD_PROLOGUE(CAppProxy, DualAppProxy)
    return DualCall(IID_IApplication, [&]() -> HRESULT {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // The dual method has no read-only argument, so the project is asked for with writing.
        // Opening one read-only takes the dispatch interface.
        IDispatch* pDispatch = pThis->AutoOpenProjectFile(Text_AppProxy(path), NotGiven_AppProxy());
        if (!pDispatch) return E_FAIL;
        *pp = ProjectFileInterface(pDispatch);
        return S_OK;
    });
}
STDMETHODIMP CAppProxy::XDualAppProxy::Quit() {
    // The dual Quit cannot say whether to save, so it counts as an omitted argument: with a
    // modified project in a watched application it raises the unsaved-project error.
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    APP_DUAL(pThis->AutoQuit(missing));
}
STDMETHODIMP CAppProxy::XDualAppProxy::GetOpenFilename(VARIANT folder, VARIANT filter, VARIANT title, VARIANT* p) {
    APP_DUAL(Out(p, pThis->AutoGetOpenFilename(folder, filter, title)));
}
STDMETHODIMP CAppProxy::XDualAppProxy::GetSaveAsFilename(VARIANT folder, VARIANT fileName, VARIANT filter,
                                                        VARIANT defExt, VARIANT title, VARIANT* p) {
    APP_DUAL(Out(p, pThis->AutoGetSaveAsFilename(folder, fileName, filter, defExt, title)));
}
STDMETHODIMP CAppProxy::XDualAppProxy::RemoveWaveSign(BSTR name, BSTR* p) {
    // The temporary text made from the BSTR lives until the whole expression ends, so the pointer
    // given to the Auto method stays valid during the call. The same holds for the other name
    // queries below.
    APP_DUAL(Out(p, Bstr(pThis->AutoRemoveWaveSign(Text_AppProxy(name)))));
}
STDMETHODIMP CAppProxy::XDualAppProxy::GetWaveType(BSTR name, LONG* p) {
    APP_DUAL(Out(p, pThis->AutoGetWaveType(Text_AppProxy(name))));
}
STDMETHODIMP CAppProxy::XDualAppProxy::GetSymmetricSubsystem(BSTR name, BSTR* p) {
    APP_DUAL(Out(p, Bstr(pThis->AutoGetSymmetricSubsystem(Text_AppProxy(name)))));
}
STDMETHODIMP CAppProxy::XDualAppProxy::GetSubsystemSide(BSTR name, LONG* p) {
    APP_DUAL(Out(p, pThis->AutoGetSubsystemSide(Text_AppProxy(name))));
}
STDMETHODIMP CAppProxy::XDualAppProxy::IsClosedCavity(BSTR name, VARIANT_BOOL* p) {
    APP_DUAL(Out(p, VBool(pThis->AutoIsClosedCavity(Text_AppProxy(name)))));
}
STDMETHODIMP CAppProxy::XDualAppProxy::Output(VARIANT text, VARIANT flag, VARIANT extra1, VARIANT extra2) {
    APP_DUAL(pThis->AutoOutput(text, flag, extra1, extra2));
}
STDMETHODIMP CAppProxy::XDualAppProxy::CreateObject(BSTR className, IDispatch** pp) {
    // The new object's initial reference passes through Out to the client unchanged, so nothing is
    // added or released here.
    APP_DUAL(Out(pp, pThis->AutoCreateObject(Text_AppProxy(className))));
}
STDMETHODIMP CAppProxy::XDualAppProxy::UpdateTree(VARIANT a, VARIANT b, VARIANT c) {
    APP_DUAL(pThis->AutoUpdateTree(a, b, c));
}
STDMETHODIMP CAppProxy::XDualAppProxy::Run(BSTR, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                                          VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                                          VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT*) {
    // Answers with the same error as AutoRun. The result pointer is neither tested nor written.
    APP_DUAL(ThrowArgumentError(kDispErrNotSupported));
}
